#include "engine/commands.h"

#include "base/fields.h"
#include "base/logcap.h"
#include "engine/commform.h"
#include "link/opencom.h"

namespace gx {

namespace {
constexpr int kTimeoutMs = 2000;
}  // namespace

// ---- tuart

void tuart::setTransmit(const QByteArray& bytes) {
  txLength_ = uint16_t(qMin<qsizetype>(bytes.size(), kBufferSize));
  for (int i = 0; i < txLength_; ++i) tx_.at(i + 1) = uint8_t(bytes[i]);
}

void tuart::Transmit() {
  resendLength_ = txLength_;
  for (int i = 1; i <= txLength_; ++i) resend_.at(i) = tx_.at(i);
  form_.mmo1.appendText(hexText(tx_.data(), txLength_));
  form_.opencom->write(transmitted(), SecretBytes());
  capLog(form_.mmo1);
}

void tuart::Resend() {
  txLength_ = resendLength_;
  for (int i = 1; i <= resendLength_; ++i) tx_.at(i) = resend_.at(i);
  Transmit();
}

// ---- tsimcmd

void tsimcmd::Send() {
  BuildRequest();
  Transmit();
}

void tsimcmd::BuildRequest() { setTransmit(textLine(commandText)); }

void tsimcmd::Execute() {
  if (form_.opencom->isOpen()) {
    Send();
    return;
  }
  form_.SetHistoryPacing(false);
  form_.SetReadAllWatchdog(false);
  form_.dialogs.messageBox(form_.captions(Txt::MsgPortFailure));
  form_.UnlockUi();
}

// ---- tforcerespond

void tforcerespond::Send() {
  awaiting_ = true;
  received_ = 0;
  tsimcmd::Send();
}

void tforcerespond::OfferResponse(const uint8_t* bytes, int length) {
  if (awaiting_) {
    awaiting_ = false;
    OnResponse(bytes, length);
  }
  if (listening_) OnResponse(bytes, length);
}

void tforcerespond::OnResponse(const uint8_t* bytes, int length) {
  // Positions beyond length keep what an earlier response left there.
  const int n = qBound(0, length, kBufferSize);
  for (int i = 0; i < n; ++i) rx_.at(i + 1) = bytes[i];
  rxLength_ = uint16_t(n);
  received_ = 1;
}

// ---- ttimerrequire

void ttimerrequire::Send() {
  timeoutInterval_ = kTimeoutMs;
  received_ = 0;
  form_.tmr1->setEnabled(true);
  form_.tmr1->setInterval(kTimeoutMs);
  tforcerespond::Send();
}

void ttimerrequire::OnResponse(const uint8_t* bytes, int length) {
  tforcerespond::OnResponse(bytes, length);
  if (received_) {
    form_.tmr1->setEnabled(false);
    form_.tmr1->setInterval(kTimeoutMs);
    form_.tmr3->setEnabled(false);
    form_.tmr3->setInterval(kTimeoutMs);
    retryCount_ = 0;
  }
}

void ttimerrequire::OnTimeout() {
  if (retryEnabled_ && retryCount_ < retryLimit_) {
    ++retryCount_;
    timeoutInterval_ = kTimeoutMs;
    received_ = 0;
    form_.tmr1->setEnabled(true);
    form_.tmr1->setInterval(kTimeoutMs);
    awaiting_ = true;
    Resend();
    return;
  }
  if (retryEnabled_) retryCount_ = 0;
  form_.dialogs.messageBox(form_.captions(Txt::MsgTimeout));
  form_.UnlockUi();
}

void ttimerrequire::TimeoutTick() {
  if (!awaiting_) return;
  awaiting_ = false;
  for (int i = 1; i <= rxLength_; ++i) rx_.at(i) = 0xFF;
  form_.mmo3.clear();
  form_.tmr1->setEnabled(false);
  OnTimeout();
}

void ttimerrequire::StartListening() {
  listening_ = true;
  form_.tmr3->setInterval(kTimeoutMs);
  form_.tmr3->setEnabled(true);
}

// ---- tpattern

void tpattern::Send() {
  valid_ = 0;
  ttimerrequire::Send();
}

void tpattern::BuildRequest() { setTransmit(frame_.build()); }

void tpattern::OnResponse(const uint8_t* bytes, int length) {
  ttimerrequire::OnResponse(bytes, length);
  if (received_) {
    received_ = 0;
    CheckResponse();
  }
}

void tpattern::CheckResponse() {
  if (rx_.at(1) != kFrameStart || rxLength_ <= 8) return;
  // A length field that points past the 300-byte copy cannot be checked.
  if (dataLength(rx_.data()) + kFrameOverhead > kBufferSize) {
    form_.fields.setText(QStringLiteral("rzstspn2"), QStringLiteral("receive sum error"));
    return;
  }
  if (checkByteMatches(rx_.data()))
    valid_ = 1;
  else
    form_.fields.setText(QStringLiteral("rzstspn2"), QStringLiteral("receive sum error"));
}

// ---- thardcover

void thardcover::BuildRequest() {
  ClearData();
  FillRequest();
  tpattern::BuildRequest();
}

void thardcover::OnResponse(const uint8_t* bytes, int length) {
  answerTaken_ = false;
  tpattern::OnResponse(bytes, length);
  if (!valid_) {
    form_.showinf.ShowReceiveStatus(QStringLiteral("cmd sum verify error"));
    return;
  }
  if (rx_.at(2) != frame_.command)
    form_.showinf.ShowReceiveStatus(QStringLiteral("cmd verify error"));
  else if (rx_.at(3) != frame_.address[0] || rx_.at(4) != frame_.address[1] || rx_.at(5) != frame_.address[2] ||
           rx_.at(6) != frame_.address[3])
    form_.showinf.ShowReceiveStatus(QStringLiteral("add verify error"));
  else {
    answerTaken_ = true;
    OnAnswer();
  }
  if (rx_.at(2) == cmd::Ack) OnA0Response();
}

// ---- tctncmdhc

void tctncmdhc::StartStream() {
  running_ = 1;
  current_ = 0;
  failed_ = 0;
  if (running_ && current_ < total_) {
    form_.LockUi();
    current_ = 1;
    form_.fields.setText(QStringLiteral("rzmrqsts1"), QStringLiteral("1/") + QString::number(total_));
    Execute();
  }
}

void tctncmdhc::BuildRequest() {
  const uint32_t before = frame_.addressValue();
  thardcover::BuildRequest();
  if (frame_.addressValue() != before) previousAddress_ = before;
}

void tctncmdhc::OfferResponse(const uint8_t* bytes, int length) {
  // Only a listening phase that was on before this response takes it again:
  // the answer that sends a write stream's last request must not count as
  // that request's answer too.
  const bool listened = listening_;
  if (awaiting_) {
    awaiting_ = false;
    if (IsAnswerToRequest(bytes, length))
      OnResponse(bytes, length);
    else
      PassOver(bytes, length);
  }
  if (listened && listening_) OnResponse(bytes, length);
}

bool tctncmdhc::IsAnswerToRequest(const uint8_t* bytes, int length) const {
  if (frame_.command == cmd::BlockWrite) return true;
  // The header decides whose answer it is; a broken check byte on the right
  // header is this request's answer arriving damaged, and fails as such.
  if (length <= 8 || bytes[0] != kFrameStart) return false;
  return bytes[1] == frame_.command && frameAddress(bytes) == frame_.addressValue();
}

void tctncmdhc::PassOver(const uint8_t* bytes, int length) {
  awaiting_ = true;
  const bool intact = frameCheckOk(bytes, length);
  // A second answer to the previous request (a resend brought two) is expected; say nothing.
  const bool repeat = intact && bytes[1] == frame_.command && frameAddress(bytes) == previousAddress_;
  if (!repeat)
    form_.showinf.ShowReceiveStatus(!intact                      ? QStringLiteral("cmd sum verify error")
                                    : bytes[1] != frame_.command ? QStringLiteral("cmd verify error")
                                                                 : QStringLiteral("add verify error"));
  // The frame's first byte stopped the response time-out: it runs on with
  // what was left of its period, so silence still ends the wait.
  form_.ResumeResponseTimeout();
}

void tctncmdhc::AbandonStream() {
  if (awaiting_) form_.ForgetAnswerTo(frame_.command, frame_.addressValue());
  running_ = 0;
  current_ = 0;
  awaiting_ = false;
  retryCount_ = 0;
  EndListening();
  if (!form_.AnyAwaiting()) form_.tmr1->setEnabled(false);
}

QString tctncmdhc::EndOnPortLoss() {
  if (!running_ && !awaiting_) return {};
  const int done = current_ > 0 ? current_ - 1 : 0;
  const int total = total_;
  AbandonStream();
  form_.fields.setValue(QStringLiteral("pb1"), 0);
  return form_.captions(Txt::MsgTransferCut).arg(done).arg(total);
}

void tctncmdhc::OnResponse(const uint8_t* bytes, int length) {
  if (current_ > total_) {
    current_ = 0;
    form_.UnlockUi();
    return;
  }
  thardcover::OnResponse(bytes, length);
  unanswered_ = 0;
  // A valid acknowledgement (0xA0) is the gateway's own word, not a broken answer.
  const bool acknowledged = valid_ && rx_.at(2) == cmd::Ack;
  if (!answerTaken_ && !acknowledged && failed_ < 0xFF) ++failed_;
  Advance();
  if (!running_) {
    // The stream has ended with this answer: listening stops here, so a
    // response that was both awaited and listened for is handled once, and
    // later frames no longer reach a finished stream.
    EndListening();
  } else if (current_ == total_ && frame_.command == cmd::BlockWrite) {
    // The last record of a write stream is on its way; its own answer or its
    // time-out ends the listening phase.
    StartListening();
  }
}

void tctncmdhc::OnTimeout() {
  EndListening();
  thardcover::OnTimeout();
}

void tctncmdhc::EndListening() {
  if (!listening_) return;
  StopListening();
  form_.tmr3->setEnabled(false);
}

void tctncmdhc::Advance() {
  if (!running_) return;
  if (current_ < total_) {
    form_.LockUi();
    ++current_;
    form_.fields.setText(QStringLiteral("rzmrqsts1"),
                         QString::number(current_) + QLatin1Char('/') + QString::number(total_));
    Execute();
  } else {
    current_ = 0;
    running_ = 0;
    Finish();
    form_.UnlockUi();
  }
}

void tctncmdhc::Finish() {
  if (failed_)
    form_.dialogs.messageBox(form_.captions(Txt::MsgRecordsFailed).arg(failed_).arg(total_));
  else
    form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess));
  form_.fields.setValue(QStringLiteral("pb1"), 0);
}

// ---- answers shorter than their command needs

bool tpattern::AnswerCarries(int n) {
  if (answer().size() >= n) return true;
  form_.showinf.ShowReceiveStatus(QStringLiteral("answer too short"));
  answerTaken_ = false;
  return false;
}

}  // namespace gx

#include "engine/ctncmd.h"

#include "base/fields.h"
#include "engine/commform.h"
#include "link/opencom.h"

namespace gx {

// ---- tcontinuouscmd

void tcontinuouscmd::StartTransfer() {
  running_ = 1;
  step_ = 0;
  Execute();
}

void tcontinuouscmd::StartChained(std::function<void(bool)> done) {
  // A closed port is reported by StartTransfer and sends nothing.
  const bool open = form_.opencom->isOpen();
  if (open) chained_ = std::move(done);
  StartTransfer();
  if (!open && done) done(false);
}

void tcontinuouscmd::EndChain(bool complete) {
  if (!chained_) return;
  const std::function<void(bool)> done = std::move(chained_);
  chained_ = nullptr;
  done(complete);
}

void tcontinuouscmd::Ended(End end, int step) {
  if (!ended) return;
  const auto tell = std::move(ended);
  ended = nullptr;
  tell(end, step);
}

void tcontinuouscmd::Send() {
  if (!running_) return;
  if (step_ < total_) {
    previousAddress_ = frame_.addressValue();
    ++step_;
    form_.setLbl1(StepText());
    form_.fields.setText(QStringLiteral("rzmrqsts1"), StepText());
    tpattern::Send();
    autoAdvance_ = 0;
    return;
  }
  step_ = 0;
  running_ = 0;
  if (chained_) {
    EndChain(true);
    return;
  }
  form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess));
  form_.fields.setValue(QStringLiteral("pb1"), 0);
  form_.UnlockUi();
  Ended(End::Complete, total_);
}

void tcontinuouscmd::OnResponse(const uint8_t* bytes, int length) {
  if (IsRepeatedAnswer(bytes, length)) {
    // Not this step's answer: go on waiting for it. The frame's first byte
    // stopped the response time-out, so it runs again, and silence still
    // ends the transfer.
    awaiting_ = true;
    form_.tmr1->setEnabled(true);
    form_.tmr1->setInterval(2000);
    return;
  }
  if (frame_.command == cmd::BlockRead && !IsAnswerToStep(bytes, length)) {
    PassOver(bytes);
    return;
  }
  tpattern::OnResponse(bytes, length);
  OnAnswer();
  if (autoAdvance_)
    Send();
  else
    StopAtStep();
}

bool tcontinuouscmd::IsRepeatedAnswer(const uint8_t* bytes, int length) const {
  if (step_ < 2 || !frameCheckOk(bytes, length) || bytes[1] != frame_.command) return false;
  const uint32_t address = frameAddress(bytes);
  return address == previousAddress_ && address != frame_.addressValue();
}

bool tcontinuouscmd::IsAnswerToStep(const uint8_t* bytes, int length) const {
  // The header decides whose answer it is; a broken check byte on the right
  // header is this step's answer arriving damaged, and fails as such.
  if (length <= 8 || bytes[0] != kFrameStart) return false;
  return bytes[1] == frame_.command && frameAddress(bytes) == frame_.addressValue();
}

void tcontinuouscmd::PassOver(const uint8_t* bytes) {
  // A late answer of a stopped read, or a feedback frame, is no block of
  // this read: it says so and goes on waiting under the running time-out,
  // so a page never mixes what two reads brought.
  awaiting_ = true;
  if (bytes[0] == kFrameStart)
    form_.fields.setText(
        QStringLiteral("rzstspn2"),
        StepPrefix() + StepText() +
            (bytes[1] != frame_.command ? QStringLiteral(" cmd verify error") : QStringLiteral(" cmd add error")));
  form_.ResumeResponseTimeout();
}

QString tcontinuouscmd::StepText() const { return QString::number(step_) + QLatin1Char('/') + QString::number(total_); }

bool tcontinuouscmd::AcceptStep() {
  for (int i = 0; i < 4; ++i) {
    if (rx_.at(3 + i) != frame_.address[size_t(i)]) {
      form_.fields.setText(QStringLiteral("rzstspn2"), StepPrefix() + StepText() + QStringLiteral(" cmd add error"));
      return false;
    }
  }
  form_.fields.setText(QStringLiteral("rzstspn2"), StepPrefix() + StepText() + QStringLiteral(" normal"));
  if (total_ > 0) form_.fields.setValue(QStringLiteral("pb1"), step_ * 100 / total_);
  autoAdvance_ = 1;
  return true;
}

void tcontinuouscmd::StopAtStep() {
  // Waiting for a later unlock from elsewhere would leave the window locked
  // with nothing running: release it and say where the transfer ended.
  running_ = 0;
  form_.fields.setText(QStringLiteral("rzstspn3"), QStringLiteral("transfer stopped at step ") + StepText());
  form_.UnlockUi();
  if (chained_)
    EndChain(false);
  else
    Ended(End::Stopped, step_);
}

void tcontinuouscmd::Abandon() {
  running_ = 0;
  form_.UnlockUi();
  if (chained_)
    EndChain(false);
  else
    Ended(End::Stopped, step_);
}

void tcontinuouscmd::OnTimeout() {
  const bool resending = retryEnabled_ && retryCount_ < retryLimit_;
  const bool chained = bool(chained_);
  tpattern::OnTimeout();
  if (resending) return;
  if (chained)
    EndChain(false);
  else
    Ended(End::TimedOut, step_);
}

// ---- twritecmd

twritecmd::twritecmd(CommForm& form) : tcontinuouscmd(form) {
  frame_.command = cmd::BlockWrite;
  frame_.setLength(256);
}

void twritecmd::Send() {
  commandAccepted_ = 0;
  tcontinuouscmd::Send();
}

void twritecmd::OnAnswer() {
  if (valid_ && rx_.at(2) == cmd::BlockWrite) commandAccepted_ = 1;
}

// ---- treadcmd

treadcmd::treadcmd(CommForm& form) : tcontinuouscmd(form) {
  frame_.command = cmd::BlockRead;
  frame_.setLength(0);
}

void treadcmd::Send() {
  commandAccepted_ = 0;
  tcontinuouscmd::Send();
}

void treadcmd::OnAnswer() {
  if (!valid_) return;
  if (rx_.at(2) == cmd::BlockRead)
    commandAccepted_ = 1;
  else
    form_.fields.setText(QStringLiteral("rzstspn2"), StepPrefix() + StepText() + QStringLiteral(" cmd verify error"));
}

}  // namespace gx

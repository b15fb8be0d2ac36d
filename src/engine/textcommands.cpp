#include "engine/textcommands.h"

#include <algorithm>

#include "base/clock.h"
#include "base/fields.h"
#include "engine/commform.h"
#include "engine/password.h"
#include "link/opencom.h"

namespace gx {

bool IsDevicePassword(const QString& text) {
  return text.size() == 4 &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

bool IsNewDevicePassword(const QString& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

tchangepassword::tchangepassword(CommForm& form) : tsimcmd(form), settle_(form.clock.createTimer(kSettleMs, false)) {
  settle_->onTick = [this] {
    settle_->setEnabled(false);
    if (askOldNext_)
      ProbeOld();
    else
      ProbeNew();
  };
}

tchangepassword::~tchangepassword() = default;

bool tchangepassword::SetPasswords(const QString& oldPassword, const QString& newPassword) {
  if (!IsDevicePassword(oldPassword) || !IsNewDevicePassword(newPassword)) return false;
  old_ = oldPassword.toLatin1();
  new_ = newPassword.toLatin1();
  // Both are plain ASCII, so the line is 4 + 1 + 4 bytes before CR LF.
  commandText = old_ + 'P' + new_;
  return true;
}

QByteArray tchangepassword::SecretBytes() const {
  QByteArray secret(txLength_, 0);
  // Both passwords; the "P" between them and the line end stay readable.
  for (int i = 0; i < qMin<int>(txLength_, 9); ++i) secret[i] = char(i != 4);
  return secret;
}

void tchangepassword::CheckChange() {
  checking_ = true;
  askOldNext_ = false;
  form_.LockUi();
  settle_->setInterval(kSettleMs);
  settle_->setEnabled(true);
}

void tchangepassword::ProbeNew() {
  tpassword* p = form_.command<Slot::password>();
  // A port lost meanwhile has been reported already.
  if (!p || !form_.opencom->isOpen()) return EndCheckQuietly();
  p->Probe(new_, [this](tpassword::Verdict v) {
    switch (v) {
      case tpassword::Verdict::Accepted:
        return EndCheck(Txt::MsgPasswordChanged, OperationOutcome::Success);
      case tpassword::Verdict::Refused:
        askOldNext_ = true;
        settle_->setInterval(kQuietMs);
        settle_->setEnabled(true);
        return;
      case tpassword::Verdict::NoAnswer:
        return EndCheck(Txt::MsgPasswordCheckSilent, OperationOutcome::TimedOut);
    }
  });
}

void tchangepassword::ProbeOld() {
  tpassword* p = form_.command<Slot::password>();
  if (!p || !form_.opencom->isOpen()) return EndCheckQuietly();
  p->Probe(old_, [this](tpassword::Verdict v) {
    switch (v) {
      case tpassword::Verdict::Accepted:
        return EndCheck(Txt::MsgPasswordUnchanged, OperationOutcome::Refused);
      case tpassword::Verdict::Refused:
        return EndCheck(Txt::MsgPasswordNeither, OperationOutcome::Refused);
      case tpassword::Verdict::NoAnswer:
        return EndCheck(Txt::MsgPasswordCheckSilent, OperationOutcome::TimedOut);
    }
  });
}

void tchangepassword::EndCheck(Txt message, OperationOutcome outcome) {
  checking_ = false;
  form_.UnlockUi();
  const QString word = form_.captions(message);
  if (outcome == OperationOutcome::Success)
    form_.dialogs.messageBox(word);
  else
    form_.dialogs.messageDialog(word);
  Report(outcome, word);
}

void tchangepassword::EndCheckQuietly() {
  checking_ = false;
  form_.UnlockUi();
  // The port went: what became of the change is unknown, and the loss has been said already.
  Report(OperationOutcome::Failed, form_.captions(Txt::MsgPasswordCheckSilent));
}

void tchangepassword::Report(OperationOutcome outcome, const QString& word) {
  const auto tell = std::move(checked);
  checked = nullptr;
  if (tell) tell(outcome, word.trimmed());
}

}  // namespace gx

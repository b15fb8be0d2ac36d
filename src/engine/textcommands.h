#pragma once
// Text-line commands: they send one line and wait for nothing.
#include <functional>
#include <memory>

#include "base/captionset.h"
#include "engine/commands.h"
#include "engine/operationrecorder.h"

namespace gx {

class Timer;

// Factory reset, reboot and terminal deletion lines.
class tresetclass : public tsimcmd {
 public:
  using tsimcmd::tsimcmd;
};

// A device password: exactly four printable ASCII characters, one byte each.
// What a gateway holds may be any of them (earlier tools let them through).
[[nodiscard]] bool IsDevicePassword(const QString& text);
// A password the tool sets: exactly four digits, as the page's hint says.
[[nodiscard]] bool IsNewDevicePassword(const QString& text);

// The password change line: old password, "P", new password (11 bytes with
// CR LF). The gateway does not answer it, so once it is out the change is
// checked with the password command.
class tchangepassword : public tsimcmd {
 public:
  explicit tchangepassword(CommForm& form);
  ~tchangepassword() override;
  // False, and the line left as it was, unless the old one is a device
  // password and the new one four digits.
  [[nodiscard]] bool SetPasswords(const QString& oldPassword, const QString& newPassword);
  // After the line went out: lets the gateway store it, then asks with the
  // new password and, when that is refused, with the old one, and says
  // which one the gateway takes. The transaction buttons stay locked meanwhile.
  void CheckChange();
  [[nodiscard]] bool checking() const { return checking_; }
  // Told once, when the check that follows has ended: success when the gateway takes the new password,
  // refused when it takes the old one or neither, a time-out when it does not answer, failed when the port
  // went; with the word the user was shown. Never the passwords.
  std::function<void(OperationOutcome, const QString&)> checked;

  // How long the gateway gets to store the new password before the check.
  static constexpr int kSettleMs = 1000;
  // The pause before asking with the old password: an answer that comes
  // twice must not pass for the answer to the second question.
  static constexpr int kQuietMs = 300;

 protected:
  [[nodiscard]] QByteArray SecretBytes() const override;

 private:
  void ProbeNew();
  void ProbeOld();
  void EndCheck(Txt message, OperationOutcome outcome);
  void EndCheckQuietly();
  void Report(OperationOutcome outcome, const QString& word);

  QByteArray old_, new_;
  std::unique_ptr<Timer> settle_;  // runs the next question when it ticks
  bool askOldNext_ = false;
  bool checking_ = false;
};

}  // namespace gx

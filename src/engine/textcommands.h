#pragma once
// Text-line commands: they send one line and wait for nothing.
#include "engine/commands.h"

namespace gx {

// Factory reset, reboot and terminal deletion lines.
class tresetclass : public tsimcmd {
 public:
  using tsimcmd::tsimcmd;
};

// A device password: exactly four printable ASCII characters, one byte each.
[[nodiscard]] bool IsDevicePassword(const QString& text);

// The password change line: old password, "P", new password (11 bytes with CR LF).
class tchangepassword : public tsimcmd {
 public:
  using tsimcmd::tsimcmd;
  // False, and the line left as it was, unless both are device passwords.
  [[nodiscard]] bool SetPasswords(const QString& oldPassword, const QString& newPassword);

 protected:
  [[nodiscard]] QByteArray SecretBytes() const override;
};

}  // namespace gx

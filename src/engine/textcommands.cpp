#include "engine/textcommands.h"

#include <algorithm>

namespace gx {

bool IsDevicePassword(const QString& text) {
  return text.size() == 4 &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

bool tchangepassword::SetPasswords(const QString& oldPassword, const QString& newPassword) {
  if (!IsDevicePassword(oldPassword) || !IsDevicePassword(newPassword)) return false;
  // Both are plain ASCII, so the line is 4 + 1 + 4 bytes before CR LF.
  commandText = oldPassword.toLatin1() + 'P' + newPassword.toLatin1();
  return true;
}

QByteArray tchangepassword::SecretBytes() const {
  QByteArray secret(txLength_, 0);
  // Both passwords; the "P" between them and the line end stay readable.
  for (int i = 0; i < qMin<int>(txLength_, 9); ++i) secret[i] = char(i != 4);
  return secret;
}

}  // namespace gx

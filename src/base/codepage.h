#pragma once
// Text that crosses to the device, profiles and CSV files is 8-bit code page
// 936 (GBK). Every conversion goes through here.
#include <QByteArray>
#include <QString>

namespace gx::codepage {
// True when this Qt can convert GBK (it needs ICU). Every program checks it
// at start and refuses to run without it: a plain 8-bit stand-in would turn
// every Chinese text into "?" on the gateway and in profiles.
[[nodiscard]] bool available();
// The message a program shows when it refuses to start for that reason.
[[nodiscard]] QString missingMessage();

[[nodiscard]] QByteArray fromUnicode(const QString& text);
[[nodiscard]] QString toUnicode(const QByteArray& bytes);
}  // namespace gx::codepage

#include "base/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gx::codepage {

namespace {
constexpr char kName[] = "GBK";

// Reached only when a program skipped the start-up check: stopping is better
// than writing texts that are silently wrong.
[[noreturn]] void missing() { qFatal("%s", qPrintable(missingMessage())); }
}  // namespace

bool available() {
  static const bool ok = QStringEncoder(kName).isValid() && QStringDecoder(kName).isValid();
  return ok;
}

QString missingMessage() {
  return QStringLiteral(
      "The GBK text codec (code page 936) is not available in this Qt installation; it comes with Qt built "
      "with ICU (on Debian, the libqt6core6 package has it). Without it Chinese texts cannot be exchanged with "
      "the gateway or kept in profiles, so the program does not start.");
}

QByteArray fromUnicode(const QString& text) {
  QStringEncoder enc(kName);
  if (!enc.isValid()) missing();
  return enc.encode(text);
}

QString toUnicode(const QByteArray& bytes) {
  QStringDecoder dec(kName);
  if (!dec.isValid()) missing();
  return dec.decode(bytes);
}

}  // namespace gx::codepage

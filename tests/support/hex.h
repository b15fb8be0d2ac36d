#pragma once
// Bytes written as hex pairs, blanks allowed: hx("23 01 FF").
#include <QByteArray>
#include <QString>

namespace gx::test {

inline QByteArray hx(const QByteArray& text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
inline QByteArray hx(const char* text) { return hx(QByteArray(text)); }
inline QByteArray hx(const QString& text) { return hx(text.toLatin1()); }

}  // namespace gx::test

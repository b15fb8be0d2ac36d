/*
 * Lays out request frames as '#', command, address, length, data and a trailing XOR check byte,
 * and validates or re-seals frames already built. build and buildFrame both end with appendCheck,
 * so the check covers every byte after the '#'; refreshCheck recomputes it in place, and
 * frameCheckOk bounds the length field before checkByteMatches reads.
 */
#include "link/frame.h"

#include <QString>

namespace gx {

void RequestFrame::setAddress(uint32_t value) { putAddress(address.data(), value); }

uint32_t RequestFrame::addressValue() const { return addressOf(address.data()); }

void RequestFrame::setLength(int n) {
  // Big-endian, with only the low 16 bits kept: n = 300 gives lengthHigh 0x01 and lengthLow 0x2C.
  lengthHigh = uint8_t(n >> 8);
  lengthLow = uint8_t(n);
}

namespace {
// Appends the check byte: the XOR of everything after the '#'.
void appendCheck(QByteArray& frame) {
  const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
  frame.append(char(xorCheck({b + 1, size_t(frame.size() - 1)})));
}
}  // namespace

QByteArray RequestFrame::build() {
  const int n = qMin(length(), kRequestDataSize);
  QByteArray out;
  out.reserve(n + kFrameOverhead);
  out.append(char(kFrameStart));
  out.append(char(command));
  for (uint8_t a : address) out.append(char(a));
  out.append(char(lengthHigh));
  out.append(char(lengthLow));
  out.append(reinterpret_cast<const char*>(data.data()), n);
  appendCheck(out);
  check = uint8_t(out.back());
  return out;
}

QByteArray buildFrame(uint8_t command, uint32_t address, const QByteArray& data) {
  std::array<uint8_t, 4> a{};
  putAddress(a.data(), address);
  QByteArray out;
  out.reserve(data.size() + kFrameOverhead);
  out.append(char(kFrameStart));
  out.append(char(command));
  out.append(reinterpret_cast<const char*>(a.data()), 4);
  out.append(char(data.size() >> 8));
  out.append(char(data.size()));
  out.append(data);
  appendCheck(out);
  return out;
}

void refreshCheck(QByteArray& frame) {
  if (frame.size() < 2) return;
  const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
  // The XOR covers bytes 1 to size - 2, leaving out the '#' and the old check byte it replaces.
  frame.back() = char(xorCheck({b + 1, size_t(frame.size() - 2)}));
}

bool frameCheckOk(const uint8_t* b, int length) {
  if (length <= 8 || b[0] != kFrameStart) return false;
  // Bytes 6 and 7, which hold N, exist after the test above; the block must then hold all N + 9
  // bytes (11 for N = 2) before the check byte at N + 8 is read.
  if (dataLength(b) + kFrameOverhead > length) return false;
  return checkByteMatches(b);
}

QByteArray textLine(const QByteArray& text) { return text + "\r\n"; }

QString hexText(const uint8_t* bytes, int length) {
  static const char digits[] = "0123456789ABCDEF";
  QString s;
  s.reserve(length * 3);
  for (int i = 0; i < length; ++i) {
    s.append(QChar(' '));
    s.append(QChar(digits[bytes[i] >> 4]));
    s.append(QChar(digits[bytes[i] & 15]));
  }
  return s;
}

}  // namespace gx

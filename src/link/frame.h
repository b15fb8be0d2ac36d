#pragma once
// Device frames and text command lines: '#', command, 4 address bytes and
// 2 length bytes (big-endian), N data bytes, XOR check over all but '#'.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace gx {

inline constexpr uint8_t kFrameStart = 0x23;
inline constexpr int kRequestDataSize = 256;  // a request carries at most 256 data bytes
inline constexpr int kFrameOverhead = 9;

namespace cmd {
inline constexpr uint8_t Password = 0x01;
inline constexpr uint8_t SetClock = 0x03;
inline constexpr uint8_t DeviceInfo = 0x05;
inline constexpr uint8_t LiveReadings = 0x06;
inline constexpr uint8_t Relays = 0x07;
inline constexpr uint8_t ReadClock = 0x08;
inline constexpr uint8_t BlockWrite = 0x82;
inline constexpr uint8_t BlockRead = 0x83;
inline constexpr uint8_t EraseRecords = 0x85;
inline constexpr uint8_t CurrentValues = 0x86;
inline constexpr uint8_t Ack = 0xA0;
}  // namespace cmd

// Frame arithmetic, shared by the tool, the simulator and the tests. Offsets
// are 0-based from the '#'.

// XOR of the bytes; over bytes 1 .. N + 7 of a frame it is the check byte.
[[nodiscard]] constexpr uint8_t xorCheck(std::span<const uint8_t> bytes) {
  uint8_t x = 0;
  for (uint8_t b : bytes) x ^= b;
  return x;
}
// The length field N (bytes 6 and 7); the caller makes sure 8 bytes are there.
[[nodiscard]] constexpr int dataLength(const uint8_t* frame) { return frame[6] * 256 + frame[7]; }
[[nodiscard]] inline int dataLength(const QByteArray& frame) {
  return dataLength(reinterpret_cast<const uint8_t*>(frame.constData()));
}
// A big-endian 32-bit address from four bytes, and back.
[[nodiscard]] constexpr uint32_t addressOf(const uint8_t* four) {
  return uint32_t(four[0]) << 24 | uint32_t(four[1]) << 16 | uint32_t(four[2]) << 8 | four[3];
}
constexpr void putAddress(uint8_t* four, uint32_t value) {
  four[0] = uint8_t(value >> 24);
  four[1] = uint8_t(value >> 16);
  four[2] = uint8_t(value >> 8);
  four[3] = uint8_t(value);
}
// The address field of a frame (bytes 2 to 5).
[[nodiscard]] constexpr uint32_t frameAddress(const uint8_t* frame) { return addressOf(frame + 2); }
[[nodiscard]] inline uint32_t frameAddress(const QByteArray& frame) {
  return frameAddress(reinterpret_cast<const uint8_t*>(frame.constData()));
}
// The check byte at N + 8 against the XOR of bytes 1 .. N + 7, N taken from
// the length field; the caller makes sure N + 9 bytes are there.
[[nodiscard]] constexpr bool checkByteMatches(const uint8_t* frame) {
  const int n = dataLength(frame);
  return xorCheck({frame + 1, size_t(n + 7)}) == frame[n + 8];
}

// A request frame as its separate fields, the way a command object holds it.
struct RequestFrame {
  uint8_t command = 0;
  std::array<uint8_t, 4> address{};
  uint8_t lengthHigh = 0;
  uint8_t lengthLow = 0;
  std::array<uint8_t, kRequestDataSize> data{};
  uint8_t check = 0;

  void clearData() { data.fill(0xFF); }
  void setAddress(uint32_t value);
  [[nodiscard]] uint32_t addressValue() const;
  void setLength(int n);
  [[nodiscard]] int length() const { return lengthHigh * 256 + lengthLow; }
  // 1-based data position, as the protocol counts.
  uint8_t& dataAt(int k) { return data[static_cast<size_t>(k - 1)]; }
  // Computes the check byte and returns the N + 9 frame bytes.
  QByteArray build();
};

// Builds a complete frame from loose parts (the simulator and tests use it).
[[nodiscard]] QByteArray buildFrame(uint8_t command, uint32_t address, const QByteArray& data);

// True when bytes start with '#', hold more than 8 bytes and the check byte at
// N + 8 (0-based) is the XOR of bytes 1 .. N + 7. The length field is taken at
// face value; a frame whose field claims more than it holds is not valid.
[[nodiscard]] bool frameCheckOk(const uint8_t* bytes, int length);
[[nodiscard]] inline bool frameCheckOk(const QByteArray& b) {
  return frameCheckOk(reinterpret_cast<const uint8_t*>(b.constData()), int(b.size()));
}

// Rewrites the last byte of a whole frame as the check of the bytes after the
// '#' and before it (after a header byte was changed on purpose).
void refreshCheck(QByteArray& frame);

// A text command line: the text followed by CR LF.
[[nodiscard]] QByteArray textLine(const QByteArray& text);

// " 23 01 00 ..." : a blank and two upper-case hex digits per byte, as the logs show them.
[[nodiscard]] QString hexText(const uint8_t* bytes, int length);
[[nodiscard]] inline QString hexText(const QByteArray& b) {
  return hexText(reinterpret_cast<const uint8_t*>(b.constData()), int(b.size()));
}

}  // namespace gx

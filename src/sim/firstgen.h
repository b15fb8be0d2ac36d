#pragma once
// A first-generation gateway's terminal configuration: one 1536-byte
// register record per terminal number 1 … 100 at 0x1000 + (n - 1) × 0x800,
// in the same memory the second generation uses for its KX-TH and KX-RS
// records. A gateway holds the one or the other.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace gx::sim {

inline constexpr uint32_t kFirstGenBase = 0x1000;
inline constexpr uint32_t kFirstGenStride = 0x800;
inline constexpr int kFirstGenRecordSize = 1536;
inline constexpr int kFirstGenTerminals = 100;

// One input channel as the record stores it.
struct FirstGenChannel {
  uint8_t input;  // 0 off, 1 NO, 2 NC, 3 temperature, 4 humidity, 5 0~5V, 6 4~20mA
  int16_t maxTenths, minTenths, highTenths, lowTenths;
  uint8_t attributes;  // 0x40 recovery SMS, 0x10 relay 1, 0x20 relay 2
  uint16_t verifySeconds;
  const char* name;  // code page 936 bytes
  const char* highSms;
  const char* lowSms;
  const char* recoverySms;
};

struct FirstGenTerminal {
  int number;
  uint8_t mode;      // working-mode byte
  uint8_t typeCode;  // 0 KX-A, 3 KX-B, 4 KX-C, 5 KX-D
  std::vector<FirstGenChannel> channels;
};

[[nodiscard]] constexpr uint32_t firstGenAddress(int terminal) {
  return kFirstGenBase + uint32_t(terminal - 1) * kFirstGenStride;
}
// The record's bytes: 0xFF where the terminal has nothing.
[[nodiscard]] QByteArray firstGenRecord(const FirstGenTerminal& terminal);
// The terminals a first-generation demo gateway has configured.
[[nodiscard]] const std::vector<FirstGenTerminal>& demoFirstGenTerminals();

}  // namespace gx::sim

/*
 * Seeds a gateway's terminal configuration memory with fixed sample records: one 330-byte record
 * per listed TH terminal and one setting byte per listed serial terminal. A TH record holds the
 * interval, the recovery flags and four 16-bit limits chosen by climate kind. It then holds eight
 * 40-byte text fields in the device code page. SeedTerminals writes only slots whose first byte
 * reads 0xFF, so existing settings are kept and a second call finds them set. SeededThNumbers and
 * SeededSerialSettings expose the same tables.
 */
#include "sim/terminalseed.h"

#include <QByteArray>
#include <QString>
#include <array>

#include "base/codepage.h"
#include "sim/gateway.h"

namespace gx::sim {

namespace {

// A 10-byte header plus eight 40-byte texts: 10 + 8 × 40 = 330.
constexpr int kRecordSize = 330;
// TH terminal n starts at kTerminalBase + (n - 1) × 0x200, so the 330-byte record fits its
// 512-byte stride; terminal 4 sits at base + 0x600.
constexpr uint32_t kThStride = 0x200;
// Serial terminal n starts at kSerialBase + (n - 1) × 0x100; terminal 30 sits at base + 0x1D00.
constexpr uint32_t kRsStride = 0x100;
constexpr int kTextAt = 10;
constexpr int kTextWidth = 40;

// Limits in tenths for the kind of place a sensor watches.
enum class Climate { Freezer, Chiller, Room, ServerRoom, Greenhouse, Blank };
struct Limits {
  int16_t tempHigh, humHigh, tempLow, humLow;
};
// Values are tenths, so Freezer alarms above -15.0 and below -25.0. Blank gives all zeros.
constexpr Limits limitsOf(Climate c) {
  switch (c) {
    case Climate::Freezer:
      return {-150, 950, -250, 300};
    case Climate::Chiller:
      return {80, 950, 20, 400};
    case Climate::Room:
      return {300, 800, 100, 200};
    case Climate::ServerRoom:
      return {270, 600, 180, 300};
    case Climate::Greenhouse:
      return {355, 900, 125, 500};
    case Climate::Blank:
      break;
  }
  return {0, 0, 0, 0};
}

struct ThSeed {
  int number;
  const char* zone;  // UTF-8
  bool chinese;      // texts in Chinese
  Climate climate;
  uint8_t interval;  // minutes
  uint8_t recovery;  // bit 0 temperature, bit 1 humidity
};
// Terminals 1 and 2 are the simulator's own; 3 reports history but is a
// KX-RS terminal; 70 and 71 stay free for the tests that fill them.
constexpr ThSeed kThSeeds[] = {
    {4, "Freezer A", false, Climate::Freezer, 5, 0x03},
    {5, "Freezer B", false, Climate::Freezer, 5, 0x03},
    {6, "冷库A区", true, Climate::Freezer, 10, 0x01},
    {7, "冷库B区", true, Climate::Freezer, 10, 0x01},
    {8, "Chiller 1", false, Climate::Chiller, 10, 0x01},
    {9, "Chiller 2", false, Climate::Chiller, 10, 0x00},
    {10, "药品冷柜", true, Climate::Chiller, 5, 0x03},
    {11, "Dock door", false, Climate::Room, 30, 0x00},
    {12, "Loading bay north door, upper rack sensor", false, Climate::Room, 30, 0x02},
    {14, "Packing hall", false, Climate::Room, 60, 0x00},
    {17, "机房", true, Climate::ServerRoom, 5, 0x03},
    {18, "Server room rack 2", false, Climate::ServerRoom, 5, 0x03},
    {21, "温室1号", true, Climate::Greenhouse, 30, 0x02},
    {22, "Greenhouse 2", false, Climate::Greenhouse, 30, 0x02},
    {25, "档案室", true, Climate::Room, 240, 0x00},
    {26, "Office 2F", false, Climate::Room, 60, 0x01},
    {33, "Lab bench", false, Climate::Room, 10, 0x03},
    {40, "Chiller 3", false, Climate::Chiller, 10, 0x01},
    {41, "Chiller 4", false, Climate::Chiller, 10, 0x01},
    {45, "Freezer C", false, Climate::Freezer, 5, 0x03},
    {50, "", false, Climate::Blank, 0, 0x00},  // stored from an empty page
    {58, "Boiler house", false, Climate::Room, 60, 0x00},
    {66, "冷藏车1号", true, Climate::Chiller, 5, 0x01},
    {77, "Gate house", false, Climate::Room, 240, 0x00},
    {88, "Roof plant room", false, Climate::Room, 60, 0x02},
    {99, "Freezer D", false, Climate::Freezer, 5, 0x03},
    {100, "Spare chiller", false, Climate::Chiller, 30, 0x01},
};

// Each entry gives the one setting byte written to that serial terminal's slot.
constexpr SeededSerial kSerialSeeds[] = {
    {30, 0x4C},  // 9600 baud, 8 data bits, odd parity, 1 stop bit
    {31, 0x35},  // 4800 baud, 9 data bits, no parity, 2 stop bits
    {60, 0x03},  // 19200 baud, 8N1
    {62, 0x40},  // 115200 baud, even parity
    {63, 0x07},  // 1200 baud, 8N1
};

// Built at compile time in table order, so index i matches kThSeeds[i].
constexpr auto thNumbers = [] {
  std::array<int, std::size(kThSeeds)> n{};
  for (size_t i = 0; i < n.size(); ++i) n[i] = kThSeeds[i].number;
  return n;
}();

// Little-endian two's complement: -150 is 0xFF6A, written as 0x6A then 0xFF.
void putLe16(QByteArray& r, int at, int16_t v) {
  r[at] = char(uint8_t(v));
  r[at + 1] = char(uint8_t(uint16_t(v) >> 8));
}

// The device bytes of whole characters that fit the field, zero padded.
void putText(QByteArray& r, int field, const QString& text) {
  // Encoding one character at a time means a multibyte character is never split: the first one
  // that does not fit ends the text. Terminal 12's 41-character zone is cut this way.
  QByteArray bytes;
  for (QChar c : text) {
    const QByteArray b = codepage::fromUnicode(QString(c));
    if (bytes.size() + b.size() > kTextWidth) break;
    bytes += b;
  }
  // Field k starts at 10 + 40k, and field 7 ends at byte 329. The loop writes all 40 bytes, zeros
  // past the text.
  const int at = kTextAt + field * kTextWidth;
  for (int i = 0; i < kTextWidth; ++i) r[at + i] = i < bytes.size() ? bytes[i] : char(0);
}

QByteArray thRecord(const ThSeed& s) {
  // Zero-filled, so a Blank record stays all zeros apart from its table's interval and recovery,
  // which are 0 too.
  QByteArray r(kRecordSize, char(0));
  r[0] = char(s.interval);
  r[1] = char(s.recovery);
  const Limits l = limitsOf(s.climate);
  putLe16(r, 2, l.tempHigh);
  putLe16(r, 4, l.humHigh);
  putLe16(r, 6, l.tempLow);
  putLe16(r, 8, l.humLow);
  // A Blank record keeps its zero limits and gets no texts.
  if (s.climate == Climate::Blank) return r;
  const QString z = QString::fromUtf8(s.zone);
  // Channel names, then high-alarm, low-alarm and recovery texts; temperature first.
  const std::array<QString, 8> texts =
      s.chinese ? std::array<QString, 8>{z + QStringLiteral("温度"),         z + QStringLiteral("湿度"),
                                         z + QStringLiteral("温度过高"),     z + QStringLiteral("湿度过高"),
                                         z + QStringLiteral("温度过低"),     z + QStringLiteral("湿度过低"),
                                         z + QStringLiteral("温度恢复正常"), z + QStringLiteral("湿度恢复正常")}
                : std::array<QString, 8>{z + QStringLiteral(" temp"),
                                         z + QStringLiteral(" humidity"),
                                         z + QStringLiteral(": temperature high"),
                                         z + QStringLiteral(": humidity high"),
                                         z + QStringLiteral(": temperature low"),
                                         z + QStringLiteral(": humidity low"),
                                         z + QStringLiteral(": temperature normal"),
                                         z + QStringLiteral(": humidity normal")};
  for (int k = 0; k < 8; ++k) putText(r, k, texts[size_t(k)]);
  return r;
}

}  // namespace

std::span<const int> SeededThNumbers() { return thNumbers; }
std::span<const SeededSerial> SeededSerialSettings() { return kSerialSeeds; }

void SeedTerminals(Gateway& gateway) {
  for (const ThSeed& s : kThSeeds) {
    // The first byte of the slot serves as the unset marker: 0xFF is skipped-over erased memory.
    // The seeded intervals are never 0xFF, so seeded slots are skipped next time.
    const uint32_t at = Gateway::kTerminalBase + uint32_t(s.number - 1) * kThStride;
    if (uint8_t(gateway.read(at, 1)[0]) != 0xFF) continue;
    gateway.write(at, thRecord(s));
  }
  for (const SeededSerial& s : kSerialSeeds) {
    const uint32_t at = Gateway::kSerialBase + uint32_t(s.number - 1) * kRsStride;
    if (uint8_t(gateway.read(at, 1)[0]) != 0xFF) continue;
    // A serial terminal's slot takes just its one setting byte.
    gateway.write(at, QByteArray(1, char(s.setting)));
  }
}

}  // namespace gx::sim

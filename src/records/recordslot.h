#pragma once
// One 32-byte history or alarm record as the record grids show it. 16-bit
// fields are little-endian.
#include <QString>
#include <array>
#include <cstdint>

namespace gx::records {

inline constexpr int kSlotSize = 32;
inline constexpr int kSlotsPerBlock = 8;
inline constexpr int kBlockSize = kSlotSize * kSlotsPerBlock;
inline constexpr uint16_t kEmptySlot = 0xFFFF;  // record number of erased memory

// The texts of the nine data columns, in grid order.
enum Column : uint8_t { Number, Time, Power, Battery, Gsm, Terminal, TerminalVoltage, Temperature, Humidity };
inline constexpr int kColumnCount = 9;

struct SlotTexts {
  bool empty = false;  // only `Number` ("-") is meant to be shown
  std::array<QString, kColumnCount> text;
};

// An unsigned byte in tenths: "." before the last digit, no leading zero
// (41 gives 4.1, 5 gives .5).
[[nodiscard]] QString DecimalTenths(uint8_t value);
// Year/month/day hour:minute:second, no leading zeros.
[[nodiscard]] QString RecordTimeText(const uint8_t* sixBytes);
// The slot's display texts; `slot` holds kSlotSize bytes.
[[nodiscard]] SlotTexts DecodeSlot(const uint8_t* slot);

}  // namespace gx::records

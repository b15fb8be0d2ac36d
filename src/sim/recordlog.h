#pragma once
// The records a gateway in service has collected: periodic readings of its
// terminals (history) and the alarms their limits raised, as 32-byte slots
// in address order. Made from a seed, so every run of the simulator, and
// every test, sees the same set.
#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <span>

namespace gx::sim {

inline constexpr int kRecordSlotSize = 32;
inline constexpr uint64_t kDefaultRecordSeed = 90;

// The limits a terminal's alarms are raised at, in tenths.
struct AlarmLimits {
  int terminal;
  int16_t tempHigh, humHigh, tempLow, humLow;
  bool recoverTemp, recoverHum;  // a return inside the limits is an alarm record too
};

// One record slot's content (record number, terminal, time, readings).
struct RecordSlot {
  int number;
  int terminal;
  QDateTime time;
  uint8_t gsm;
  uint8_t batteryTenths;
  bool power;  // external power present
  uint8_t terminalVoltTenths;
  int16_t temperature, humidity;
};

[[nodiscard]] QByteArray encodeSlot(const RecordSlot& r);

struct RecordLog {
  QByteArray history;  // whole slots; erased (0xFF) slots where the log skipped
  QByteArray alarms;
};

// Three days of readings up to `end`, every 5, 10 and 15 minutes from three
// terminals, with a gateway restart that leaves the rest of a block empty and
// a mains failure at one terminal. Alarms follow the readings that cross the
// given limits, and the loss and return of mains power.
[[nodiscard]] RecordLog makeRecordLog(uint64_t seed, std::span<const AlarmLimits> limits, const QDateTime& end);

}  // namespace gx::sim

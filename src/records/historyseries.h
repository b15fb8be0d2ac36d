#pragma once
// Temperature and humidity per terminal, taken from the history grid's texts.
// Only reads the grid. Rows that cannot be placed in time or on a terminal
// are skipped, and so is any value cell that holds no number: an empty slot
// ("-"), a cleared or never-read cell is a gap, never a zero.
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace gx {

class FieldAccess;

struct HistoryPoint {
  qint64 msecs;  // local time of the record, milliseconds since the epoch
  double value;
  bool operator==(const HistoryPoint&) const = default;
};

struct TerminalHistory {
  std::vector<HistoryPoint> temperature;  // in time order
  std::vector<HistoryPoint> humidity;
};

class HistorySeries {
 public:
  static HistorySeries fromGrid(const FieldAccess& fields);

  // Terminal numbers with at least one point, ascending.
  [[nodiscard]] std::vector<int> terminals() const;
  // nullptr for a terminal without points.
  [[nodiscard]] const TerminalHistory* of(int terminal) const;
  // Rows holding a record whose time or terminal number cannot be read.
  [[nodiscard]] int unreadableRows() const { return unreadable_; }

  // The reader's forms: "24/5/7 9:3:5" (year after 2000), and tenths such as "-4.5" or "25".
  [[nodiscard]] static std::optional<QDateTime> parseTime(const QString& text);
  [[nodiscard]] static std::optional<double> parseValue(const QString& text);

 private:
  std::map<int, TerminalHistory> byTerminal_;
  int unreadable_ = 0;
};

}  // namespace gx

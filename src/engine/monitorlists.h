#pragma once
// Shows what the receive assembler reports in the main window's lists: the
// raw text of each flush in lst8 and lst7, the gateway's debug records in
// lst1 ... lst6 with the channel in rn1.
#include <QDateTime>
#include <QString>

namespace gx {

class FieldAccess;
class Clock;

class MonitorLists {
 public:
  MonitorLists(FieldAccess& fields, Clock& clock) : fields_(fields), clock_(clock) {}

  // The text of one flush: lst8 (capped) and lst7 (not capped), both scrolled to the end.
  void ShowFlushedText(const QString& text);
  // A debug record: channels 1 to 6 go to lst1 ... lst6, any channel to rn1.
  void ShowDebugRecord(int channel, const QString& payload);
  // Adds one time-stamped line to a list box, with the 96-item cap.
  void AddTimedLine(const QString& list, const QString& text);

 private:
  FieldAccess& fields_;
  Clock& clock_;
};

// "c" time stamp: the locale's short date and its time of day.
[[nodiscard]] QString timeStampText(const QDateTime& dt);

}  // namespace gx

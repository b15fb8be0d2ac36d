/*
 * Puts text from the receive side into the main window's list boxes. A flushed block goes to both
 * lst8 and lst7. A debug record goes, time-stamped, to the list of its channel, and its channel
 * number goes to rn1. Every list this code adds to is capped with capLog after each item and then
 * scrolled to its last item.
 */
#include "engine/monitorlists.h"

#include <QLocale>

#include "base/clock.h"
#include "base/fields.h"
#include "base/logcap.h"

namespace gx {

QString timeStampText(const QDateTime& dt) {
  const QLocale loc;
  QString timeFormat = loc.timeFormat(QLocale::LongFormat);
  // Every 't' is removed from the format, and the trim afterwards drops the space it leaves
  // behind.
  timeFormat.remove(QLatin1Char('t'));  // no time zone name in a log line
  return loc.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') + dt.time().toString(timeFormat.trimmed());
}

void MonitorLists::ShowFlushedText(const QString& text) {
  const QString lst8 = QStringLiteral("lst8");
  const QString lst7 = QStringLiteral("lst7");
  fields_.addItem(lst8, text);
  capLog(fields_, lst8);
  fields_.scrollToLast(lst8);
  fields_.addItem(lst7, text);
  // Hidden, but a long session must not keep every flush it ever saw.
  capLog(fields_, lst7);
  fields_.scrollToLast(lst7);
}

void MonitorLists::ShowDebugRecord(int channel, const QString& payload) {
  static const char* const lists[] = {"lst1", "lst2", "lst3", "lst4", "lst5", "lst6"};
  // A channel outside 1 to 6 adds no line, but rn1 still shows its number.
  if (channel >= 1 && channel <= 6) AddTimedLine(QString::fromLatin1(lists[channel - 1]), payload);
  fields_.setText(QStringLiteral("rn1"), QString::number(channel));
}

void MonitorLists::AddTimedLine(const QString& list, const QString& text) {
  fields_.addItem(list, timeStampText(clock_.now()) + QStringLiteral("  ") + text);
  capLog(fields_, list);
  fields_.scrollToLast(list);
}

}  // namespace gx

/*
 * Turns the history grid's cell texts into temperature and humidity series for each terminal.
 * fromGrid walks every row through cellText, parseTime and parseValue, files each readable value
 * under its terminal in byTerminal_, and then sorts every series by time; terminals and of only
 * read that map afterwards. Rows with a record number but no readable time or terminal are counted
 * in unreadable_, while rows that hold no numeric value are dropped without being counted.
 */
#include "records/historyseries.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "base/fields.h"
#include "records/recordgrids.h"

namespace gx {

namespace {
const QString kGrid = QLatin1String(records::kHistoryGrid.grid);

// A cell's text, or nothing for a cell without a value.
std::optional<QString> cellText(const FieldAccess& fields, int row, records::Column column) {
  // columns is indexed by Column, so the field name read follows the Column order of
  // records::kHistoryGrid.
  const QVariant v = fields.cell(kGrid, row, QString::fromLatin1(records::kHistoryGrid.columns[column]));
  // A present cell comes back trimmed and may be empty; callers test for the empty text
  // themselves.
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString().trimmed();
}

// Stable, so two points with the same millisecond keep their row order.
void byTime(std::vector<HistoryPoint>& points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const HistoryPoint& a, const HistoryPoint& b) { return a.msecs < b.msecs; });
}
}  // namespace

std::optional<QDateTime> HistorySeries::parseTime(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{1,3})/(\d{1,3})/(\d{1,3}) (\d{1,3}):(\d{1,3}):(\d{1,3})$)"));
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  auto n = [&m](int i) { return m.captured(i).toInt(); };
  // Years count from 2000: "24/5/7 9:3:5" gives 2024-05-07 09:03:05. A month of 13 or a minute of
  // 60 makes QDate or QTime invalid, and the text is rejected.
  const QDate date(2000 + n(1), n(2), n(3));
  const QTime time(n(4), n(5), n(6));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const QDateTime at(date, time);
  // A valid date and a valid time can still combine into a local instant that does not exist, such
  // as one skipped by a daylight-saving change.
  if (!at.isValid()) return std::nullopt;
  return at;
}

std::optional<double> HistorySeries::parseValue(const QString& text) {
  QString t = text.trimmed();
  // A typographic minus sign (U+2212) becomes an ASCII hyphen so that either locale can read it.
  t.replace(QChar(0x2212), QLatin1Char('-'));
  if (t.isEmpty() || t == QLatin1String("-")) return std::nullopt;
  bool ok = false;
  // Written with the system's decimal separator; a text from elsewhere may carry a point.
  double v = QLocale().toDouble(t, &ok);
  if (!ok) v = QLocale::c().toDouble(t, &ok);
  // Rejects infinity and NaN even when a locale parses them.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

HistorySeries HistorySeries::fromGrid(const FieldAccess& fields) {
  HistorySeries out;
  const int rows = fields.rowCount(kGrid);
  for (int row = 0; row < rows; ++row) {
    // No record number: never read or cleared. "-": an empty slot, whatever else the row still shows.
    const std::optional<QString> seq = cellText(fields, row, records::Number);
    if (!seq || seq->isEmpty() || *seq == QLatin1String("-")) continue;
    const std::optional<QString> timeText = cellText(fields, row, records::Time);
    const std::optional<QString> idText = cellText(fields, row, records::Terminal);
    const std::optional<QDateTime> at = timeText ? parseTime(*timeText) : std::nullopt;
    bool idOk = false;
    const int terminal = idText ? idText->toInt(&idOk) : 0;
    // A negative terminal number counts as unreadable, just like a missing or non-integer one.
    if (!at || !idOk || terminal < 0) {
      ++out.unreadable_;
      continue;
    }
    const qint64 msecs = at->toMSecsSinceEpoch();
    const std::optional<QString> temp = cellText(fields, row, records::Temperature);
    const std::optional<QString> humi = cellText(fields, row, records::Humidity);
    const std::optional<double> t = temp ? parseValue(*temp) : std::nullopt;
    const std::optional<double> h = humi ? parseValue(*humi) : std::nullopt;
    // Leaving before operator[] keeps a terminal without any value out of the map, which is why
    // terminals() lists only terminals with points.
    if (!t && !h) continue;
    TerminalHistory& series = out.byTerminal_[terminal];
    if (t) series.temperature.push_back({msecs, *t});
    if (h) series.humidity.push_back({msecs, *h});
  }
  // The gateway's memory wraps around, so row order is not time order.
  for (auto& [terminal, series] : out.byTerminal_) {
    byTime(series.temperature);
    byTime(series.humidity);
  }
  return out;
}

std::vector<int> HistorySeries::terminals() const {
  std::vector<int> out;
  for (const auto& [terminal, series] : byTerminal_) out.push_back(terminal);
  return out;
}

const TerminalHistory* HistorySeries::of(int terminal) const {
  const auto it = byTerminal_.find(terminal);
  // The pointer stays valid while this HistorySeries exists.
  return it == byTerminal_.end() ? nullptr : &it->second;
}

}  // namespace gx

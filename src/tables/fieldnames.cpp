/*
 * Derives lookups from the static window tables, each built once on first use in a function-local
 * static. They cover every known field name, the captioned control beside each uncaptioned one,
 * and the numeric ranges stated in hint labels that follow an edit or combo.
 */
#include "tables/fieldnames.h"

#include <QRegularExpression>

#include "tables/griddef.h"
#include "tables/tables.h"

namespace gx::ui {

namespace {

QSet<QString> collect() {
  QSet<QString> names;
  for (const std::span<const ControlDef> table : controlTables())
    for (const ControlDef& d : table) names.insert(QString::fromLatin1(d.name));
  for (const PageDef& p : pageTable()) names.insert(QString::fromLatin1(p.name));
  for (const NavGroupDef& g : navGroupTable()) names.insert(QString::fromLatin1(g.name));
  for (const NavButtonDef& b : navButtonTable()) names.insert(QString::fromLatin1(b.name));
  for (const GridDef& g : gridDefs()) {
    const QString grid = QString::fromLatin1(g.name) + QLatin1Char('.');
    for (const ColumnDef& c : g.columns) {
      const QString column = QString::fromLatin1(c.name);
      // A column with repeat 0 names one field. Otherwise its name carries a placeholder filled
      // with 1 to repeat, so column "In%1" with repeat 3 in grid "g" gives g.In1, g.In2 and g.In3.
      if (c.repeat == 0) names.insert(grid + column);
      for (int n = 1; n <= c.repeat; ++n) names.insert(grid + column.arg(n));
    }
  }
  return names;
}

}  // namespace

const QSet<QString>& windowFieldNames() {
  static const QSet<QString> names = collect();
  return names;
}

const QHash<QString, QString>& captionBeside() {
  static const QHash<QString, QString> map = [] {
    QHash<QString, QString> m;
    for (std::span<const ControlDef> table : controlTables()) {
      QHash<QString, QString> lastOnLine;  // parent and line -> the last captioned control
      for (const ControlDef& d : table) {
        const QString where = QString::fromLatin1(d.parent) + QLatin1Char('#') + QString::number(d.line);
        const bool captioned = d.caption[0] != nullptr && (d.kind == Kind::Label || d.kind == Kind::Check);
        // Only controls that come after a captioned one on the same parent line are mapped, each
        // to the latest such caption; earlier ones get no entry.
        if (captioned)
          lastOnLine.insert(where, QString::fromLatin1(d.name));
        else if (lastOnLine.contains(where))
          m.insert(QString::fromLatin1(d.name), lastOnLine.value(where));
      }
    }
    return m;
  }();
  return map;
}

std::optional<StatedRange> rangeInCaption(const QString& caption) {
  // Hints write a range as "0-999", "1~9" or "14~31", with full-width signs in some Chinese ones.
  static const QRegularExpression range(QStringLiteral("([0-9]+)\\s*[-~\\x{FF5E}\\x{FF0D}]\\s*([0-9]+)"));
  const QRegularExpressionMatch m = range.match(caption);
  if (!m.hasMatch()) return std::nullopt;
  bool lowOk = false, highOk = false;
  // A number too large for int fails toInt, and a reversed range such as 9-1 is refused; both give
  // no range, while "14~31" gives 14 to 31.
  const int low = m.captured(1).toInt(&lowOk), high = m.captured(2).toInt(&highOk);
  if (!lowOk || !highOk || low > high) return std::nullopt;
  return StatedRange{low, high};
}

const QHash<QString, StatedRange>& statedRanges() {
  static const QHash<QString, StatedRange> map = [] {
    QHash<QString, StatedRange> m;
    for (std::span<const ControlDef> table : controlTables()) {
      QHash<QString, QString> waiting;  // parent and line -> a field whose hint may follow
      for (const ControlDef& d : table) {
        const QString where = QString::fromLatin1(d.parent) + QLatin1Char('#') + QString::number(d.line);
        // An edit or combo waits for the control right after it on its parent line; a later field
        // on that line replaces it.
        if (d.kind == Kind::Edit || d.kind == Kind::Combo) {
          waiting.insert(where, QString::fromLatin1(d.name));
          continue;
        }
        // take clears the wait, so only the very next control on the line can be the hint, and
        // only when it is a label.
        const QString field = waiting.take(where);
        if (field.isEmpty() || d.kind != Kind::Label) continue;
        // The English hint first; a design caption without one counts for both.
        for (const char* text : {d.caption[size_t(Lang::English)], d.caption[size_t(Lang::Chinese)]}) {
          if (!text) continue;
          if (const std::optional<StatedRange> r = rangeInCaption(QString::fromUtf8(text))) {
            m.insert(field, *r);
            break;
          }
        }
      }
    }
    return m;
  }();
  return map;
}

}  // namespace gx::ui

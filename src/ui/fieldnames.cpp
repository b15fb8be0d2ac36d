/*
 * Gathers every field name the window tables define into one set, built once on first call and
 * then shared. A separate map, also built once, links each uncaptioned control to the label or
 * check box that last precedes it on the same parent and line.
 */
#include "ui/fieldnames.h"

#include "ui/griddef.h"
#include "ui/tables.h"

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
      if (c.repeat == 0) names.insert(grid + column);
      // A repeated column yields one name per copy, n from 1 to repeat, put into the column name
      // by arg. A repeat of 3 gives three names.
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
      // Built afresh for each table, so a caption never carries over to a control of another
      // table.
      QHash<QString, QString> lastOnLine;  // parent and line -> the last captioned control
      for (const ControlDef& d : table) {
        const QString where = QString::fromLatin1(d.parent) + QLatin1Char('#') + QString::number(d.line);
        // Only the first-language caption decides whether a control counts as captioned; other
        // kinds never become a caption target.
        const bool captioned = d.caption[0] != nullptr && (d.kind == Kind::Label || d.kind == Kind::Check);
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

}  // namespace gx::ui

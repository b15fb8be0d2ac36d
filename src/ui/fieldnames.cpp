#include "ui/fieldnames.h"

#include "ui/gridmodel.h"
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

}  // namespace gx::ui

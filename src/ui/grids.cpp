#include "ui/grids.h"

#include <QAbstractItemView>
#include <QTableView>

#include "tables/fieldsetup.h"
#include "tables/tables.h"
#include "ui/gridmodel.h"
#include "ui/gridview.h"
#include "ui/widgetfields.h"

namespace gx::ui {

namespace {

// The grids that share the register grid's edit check look at its focus.
// A register grid that is not made yet has no current cell.
void shareRegisterRule(WidgetFields& fields) {
  for (const GridDef& d : gridDefs()) {
    if (!d.registerRule) continue;
    if (GridModel* m = gridModel(fields, d.name))
      m->setRuleFocus([&fields] {
        auto* registers = qobject_cast<QAbstractItemView*>(fields.findMade(QStringLiteral("onehalf")));
        return registers ? registers->currentIndex() : QModelIndex();
      });
  }
}

}  // namespace

void makeGridModels(WidgetFields& fields, QObject* owner) {
  for (const GridDef& g : gridDefs()) fields.addModel(QLatin1String(g.name), new GridModel(g, owner));
}

QWidget* makeGrid(const ControlDef& def, WidgetFields& fields) {
  GridModel* model = gridModel(fields, def.name);
  if (!model) {
    // A table of its own model (the traffic monitor's), or one the tables do not know: it stays empty.
    auto* view = new QTableView;
    if (QAbstractItemModel* other = fields.model(QLatin1String(def.name))) view->setModel(other);
    return view;
  }
  if (!model->def().bands.empty()) return new BandedGridView(model);
  return new PlainGridView(model);
}

GridModel* gridModel(const WidgetFields& fields, const char* grid) {
  return qobject_cast<GridModel*>(fields.model(QLatin1String(grid)));
}

void applyGridCaptions(WidgetFields& fields, const Captions& tr) {
  // Column, band and button captions of every grid.
  for (const GridDef& d : gridDefs())
    if (GridModel* m = gridModel(fields, d.name)) m->setLang(tr.lang());
  CaptionFieldValues(fields, tr);
}

void setUpGrids(WidgetFields& fields, const Captions& tr) {
  SetUpFieldValues(fields, tr, [&fields](const char* name, std::function<void()> write) {
    fields.whenMade(QLatin1String(name), [write = std::move(write)](QWidget*) { write(); });
  });
  shareRegisterRule(fields);
}

}  // namespace gx::ui

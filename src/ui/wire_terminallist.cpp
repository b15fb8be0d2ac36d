// The terminal list page: current values, clearing the list and the delete
// button of each record.
#include "engine/commform.h"
#include "records/currentvalue.h"
#include "terminals/tformope.h"
#include "ui/gridview.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

// Captureless lambdas convert to the plain function pointer that CommandButton holds; each runs
// against the CommForm passed to wireButtons.
constexpr CommandButton kTerminalListButtons[] = {
    {"RzButton16", [](CommForm& c) { c.command<Slot::reg_currentvalue>()->ReadCurrentValues(); }},
    {"RzButton18", [](CommForm& c) { c.commands().formope()->ClearTerminalList(); }},
};

}  // namespace

void wireTerminalListCommands(TForm1& form, CommForm& comm) {
  wireButtons(form, comm, kTerminalListButtons);
  // A pointer is captured, so comm must stay alive for as long as the grid can emit buttonClicked.
  CommForm* c = &comm;
  form.fields().whenMade(QStringLiteral("testview_congji2"), [c](QWidget* w) {
    auto* view = qobject_cast<BandedGridView*>(w);
    // When the widget made under this name is not a BandedGridView, no delete handler is
    // connected.
    if (!view) return;
    QObject::connect(view, &BandedGridView::buttonClicked, view, [c](int record, const QString& column) {
      // Only the delete column acts. Clicks in other button columns are ignored, and record is
      // passed on unchanged.
      if (column == QLatin1String("tvcol_devDel")) c->commands().formope()->DeleteTerminal(record);
    });
  });
}

}  // namespace gx::ui

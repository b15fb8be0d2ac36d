// The hidden first-generation pages: the register page's buttons, its slave
// type and serial lists, the channel grid's editing, and the terminal list's
// buttons. The pages are never shown, but their controls work as on any page.
#include <QAbstractButton>
#include <QComboBox>
#include <QTableView>

#include "base/fields.h"
#include "engine/commform.h"
#include "terminals/singleregister.h"
#include "terminals/tformope.h"
#include "ui/gridmodel.h"
#include "ui/grids.h"
#include "ui/gridview.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

constexpr CommandButton kFirstGenButtons[] = {
    {"btn20", [](CommForm& c) { ReadRegisterConfig(c); }},
    {"btn19", [](CommForm& c) { WriteRegisterConfig(c); }},
    {"btn10", [](CommForm& c) { ReadAllRegisterConfigsOf(c); }},
    {"RzButton3", [](CommForm& c) { StopRegisterConfigs(c); }},
    {"btn17",
     [](CommForm& c) {
       if (tformope* ope = c.commands().formope()) ope->ClearPlacedRows();
     }},
};

// A change of a combo, by the user or by a program that sets it.
void onChange(TForm1& form, const char* name, std::function<void()> action) {
  form.fields().whenMade(QString::fromLatin1(name), [action = std::move(action)](QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) QObject::connect(c, &QComboBox::currentIndexChanged, c, action);
  });
}

// The channel grid shows the rows of the slave type's channels only.
void showChannelRows(TForm1& form, int type) {
  auto* view = qobject_cast<QTableView*>(form.fields().findMade(QStringLiteral("onehalf")));
  if (!view) return;
  const int channels = firstgen::ChannelCount(type);
  for (int row = 0; row < view->model()->rowCount(); ++row) view->setRowHidden(row, row >= channels);
}

// cbb117Change: the shown serial's mapping addresses for the chosen type.
void cbb117Change(CommForm& c) {
  bool ok = false;
  const int serial = c.fields.text(QStringLiteral("cbb117")).toInt(&ok);
  if (!ok) return;  // the list is being refilled
  if (tformope* ope = c.commands().formope())
    ope->ApplyMappingAddresses(serial, c.fields.index(QStringLiteral("cbb118")));
}

// The limit checks: a failed one says so and the cell stays empty.
bool checkLimitEdit(CommForm& c, int row, int column, const QString& text) {
  const tsingleregister* sr = c.command<Slot::singleregister>();
  if (!sr) return true;
  using namespace firstgen;
  bool ok = true;
  switch (column) {
    case Max:
      ok = sr->CheckMaximum(row, text);
      break;
    case Min:
      ok = sr->CheckMinimum(row, text);
      break;
    case High:
      ok = sr->CheckHighLimit(row, text);
      break;
    case Low:
      ok = sr->CheckLowLimit(row, text);
      break;
    default:
      return true;
  }
  if (!ok) c.dialogs.messageDialog(c.captions(Txt::MsgInvalidValue));
  return ok;
}

}  // namespace

void wireFirstGenCommands(TForm1& form, CommForm& comm) {
  CommForm* c = &comm;
  TForm1* f = &form;
  wireButtons(form, comm, kFirstGenButtons);

  onChange(form, "cbb118", [c, f] {
    const int type = c->fields.index(QStringLiteral("cbb118"));
    showChannelRows(*f, type);
    // A read shows the type of the record it brings; the record, not the
    // type's defaults, fills the grid then.
    if (const tsingleregister* sr = c->command<Slot::singleregister>(); sr && sr->showingType()) return;
    if (tformope* ope = c->commands().formope()) ope->ApplySlaveType(type, c->fields.index(QStringLiteral("cbb117")));
  });
  onChange(form, "cbb117", [c] { cbb117Change(*c); });
  // The register page's mode byte comes from edt67 only until the working
  // mode changes; a gateway write with master polling enables it again.
  onChange(form, "cbb116", [c] { c->fields.setEnabled(QStringLiteral("edt67"), false); });
  onChange(form, "RzComboBox1", [c] { cbb117Change(*c); });

  // Button12 lets the user edit the channel grid, and takes it back.
  onClick(form, "Button12", [c, f] {
    GridModel* m = gridModel(f->fields(), "onehalf");
    if (!m) return;
    const bool editing = !m->userEditable();
    m->setUserEditable(editing);
    c->fields.setText(QStringLiteral("Button12"), c->captions(editing ? Txt::TxtEditDone : Txt::TxtEditStart));
  });

  // A caption pass puts the edit button back on its start caption: the grid
  // goes back to read-only with it, so the caption always tells the state.
  QObject::connect(&form, &TForm1::captionsApplied, &form, [f] {
    if (GridModel* m = gridModel(f->fields(), "onehalf")) m->setUserEditable(false);
  });

  if (GridModel* m = gridModel(form.fields(), "onehalf")) {
    m->setEditCheck([c](int row, int column, const QString& text) { return checkLimitEdit(*c, row, column, text); });
    m->setChoices([c](int row, int column) {
      if (column != firstgen::Type) return QStringList();
      return firstgen::TypeChoices(c->fields.index(QStringLiteral("cbb118")), row, c->captions);
    });
  }

  form.fields().whenMade(QStringLiteral("testview1"), [c](QWidget* w) {
    if (auto* g = qobject_cast<BandedGridView*>(w))
      QObject::connect(g, &BandedGridView::buttonClicked, g, [c](int record, const QString&) {
        if (tformope* ope = c->commands().formope()) ope->DeleteFirstGenTerminal(record);
      });
  });
  form.fields().whenMade(QStringLiteral("onehalf"),
                         [c, f](QWidget*) { showChannelRows(*f, c->fields.index(QStringLiteral("cbb118"))); });
}

}  // namespace gx::ui

// The traffic monitor page: a table over the engine's traffic log with
// command and direction filters, pause, clear and CSV export.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>

#include "base/atomicfile.h"
#include "base/fields.h"
#include "engine/commform.h"
#include "engine/showinf.h"
#include "records/csvexport.h"
#include "ui/tform1.h"
#include "ui/trafficmodel.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

// Both the model registration and the view lookup use this grid name, so the table view and its
// model are paired only through this name.
constexpr const char* kGrid = "grdTraffic";

QString pick(const Captions& c, const char* cn, const char* en) { return QString::fromUtf8(c.chinese() ? cn : en); }

// Items in the language in force, keeping the choice (the first at the start).
void fillChoices(QWidget* w, const QStringList& items) {
  // The item order must be the same in both languages, because the choice is kept by position.
  // Example: the third item stays chosen when the language switches; if the new list had only two
  // items, the first would be chosen. An empty box reports -1, which qMax turns into 0. A widget
  // that is not a combo box is left alone.
  auto* box = qobject_cast<QComboBox*>(w);
  if (!box) return;
  const int index = qMax(0, box->currentIndex());
  // Clearing and refilling would otherwise emit currentIndexChanged, and the connected filter slot
  // would see the passing indexes.
  const QSignalBlocker quiet(box);
  // As wide as its longest item in the language in force, so no choice is cut.
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(index < items.size() ? index : 0);
}

// The count reads, for example, "12 shown, 40 captured (paused)": rowCount is what passes the
// filters, and captured is everything the model holds.
QString countText(const Captions& c, const TrafficModel& m) {
  const int shown = m.rowCount();
  const int captured = m.captured();
  QString text = c.chinese() ? QStringLiteral("显示 %1 条，共 %2 条").arg(shown).arg(captured)
                             : QStringLiteral("%1 shown, %2 captured").arg(shown).arg(captured);
  if (m.paused()) text += pick(c, "（已暂停）", " (paused)");
  return text;
}

// Each row is the font's height plus 4 pixels tall. The widths array sets the starting width of
// each of the eight columns, and the last column also takes any spare width.
void setUpView(QTableView* view, TrafficModel* model) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  static const int widths[kTrafficColumns] = {90, 70, 110, 80, 50, 70, 330, 200};
  for (int c = 0; c < kTrafficColumns; ++c) view->setColumnWidth(c, widths[c]);
  // The newest row stays in sight while the view is at its bottom; a user who
  // scrolled up to read keeps the place.
  auto atBottom = std::make_shared<bool>(true);
  // The position is checked before the insert, because the insert raises the scroll bar's maximum
  // and the view would then no longer count as at the bottom. Both handlers share the flag through
  // the shared pointer, which they keep alive.
  QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, view, [view, atBottom] {
    const QScrollBar* bar = view->verticalScrollBar();
    *atBottom = bar->value() >= bar->maximum();
  });
  QObject::connect(model, &QAbstractItemModel::rowsInserted, view, [view, atBottom] {
    if (*atBottom) view->scrollToBottom();
  });
  // The table takes the page's room below the filter line.
  if (auto* grid = qobject_cast<QGridLayout*>(view->parentWidget() ? view->parentWidget()->layout() : nullptr)) {
    // Row 1 and column 7 of the page's grid get all the spare room; every other row and column
    // gets a stretch of 0.
    for (int r = 0; r < grid->rowCount(); ++r) grid->setRowStretch(r, r == 1 ? 1 : 0);
    for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnStretch(c, c == 7 ? 1 : 0);
  }
}

// Only the entries that shownEntries returns are written. With none, a message is shown and no
// save dialog opens.
void exportCsv(CommForm& comm, const TrafficModel& model) {
  const Captions& c = comm.captions;
  const std::vector<const TrafficEntry*> entries = model.shownEntries();
  if (entries.empty()) {
    comm.dialogs.messageDialog(pick(c, "没有可导出的通信记录", "There is no traffic to export"));
    return;
  }
  const QByteArray bytes = trafficCsv(entries, c.lang());
  const QString folder = records::standardCsvFolders().forSaving();
  // The proposed name is built from the clock in the form yyyy-MM-dd_hh-mm-ss, so exports do not
  // overwrite each other by default.
  const QString proposed = QStringLiteral("traffic_") +
                           comm.clock.now().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QStringLiteral(".csv");
  const QString title =
      pick(c, "导出通信记录", "Export Traffic") + QStringLiteral(" - ") + QDir::toNativeSeparators(folder);
  const QString path =
      comm.dialogs.saveFile(title, folder + QLatin1Char('/') + proposed, QStringLiteral("CSV (*.csv)"));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // writeFileAtomically returns an empty text on success, and otherwise the reason the write
  // failed.
  const QString why = writeFileAtomically(path, bytes);
  if (!why.isEmpty()) {
    const QString shown = QDir::toNativeSeparators(path);
    comm.dialogs.errorBox(
        c.chinese() ? QStringLiteral("通信记录无法保存到 \"%1\": %2。原有的同名文件未被改动。").arg(shown, why)
                    : QStringLiteral("The traffic could not be saved to \"%1\": %2. An existing file "
                                     "of that name is unchanged.")
                          .arg(shown, why));
    return;
  }
  // The saved path is reported on the form first, and then in a message box.
  ShowFileDone(comm.fields, c, Txt::TxtFileSaved, path);
  comm.dialogs.messageBox(c(Txt::MsgExportSaved));
}

}  // namespace

void wireTrafficMonitor(TForm1& form, CommForm& comm) {
  WidgetFields& fields = form.fields();
  // The model is parented to the form, so it lasts as long as the form does. The lambdas below
  // keep references to fields and captions, which therefore have to outlive the form's
  // connections.
  auto* model = new TrafficModel(comm.traffic, &form);
  fields.addModel(QLatin1String(kGrid), model);
  const Captions& captions = comm.captions;
  model->setLang(captions.lang());

  auto showCount = [&fields, &captions, model] {
    if (QWidget* w = fields.findMade(QStringLiteral("lblMonCount")))
      WidgetFields::setCaption(w, countText(captions, *model), nullptr);
  };
  QObject::connect(model, &TrafficModel::countsChanged, &form, showCount);
  // The count is shown once when the label is made, so a label made later starts with the current
  // count and not only with the next change.
  fields.whenMade(QStringLiteral("lblMonCount"), [showCount](QWidget*) { showCount(); });

  // The filters are set by index, so the index in the combo box has to match the position in the
  // list of filter names.
  fields.whenMade(QStringLiteral("cbbMonCommand"), [model, &captions](QWidget* w) {
    fillChoices(w, trafficFilterNames(captions.lang()));
    QObject::connect(qobject_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, model,
                     [model](int i) { model->setCommandFilter(i); });
  });
  fields.whenMade(QStringLiteral("cbbMonDirection"), [model, &captions](QWidget* w) {
    fillChoices(w, trafficDirectionFilterNames(captions.lang()));
    QObject::connect(qobject_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, model,
                     [model](int i) { model->setDirectionFilter(i); });
  });
  fields.whenMade(QStringLiteral("chkMonPause"), [model](QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w))
      QObject::connect(box, &QCheckBox::toggled, model, [model](bool on) { model->setPaused(on); });
  });
  fields.whenMade(QLatin1String(kGrid), [model](QWidget* w) {
    if (auto* view = qobject_cast<QTableView*>(w)) setUpView(view, model);
  });
  onClick(form, "btnMonClear", [model] { model->clear(); });
  CommForm* c = &comm;
  onClick(form, "btnMonExport", [c, model] { exportCsv(*c, *model); });

  // Headers, cells, choices and the count follow a language switch.
  QObject::connect(&form, &TForm1::captionsApplied, model, [&fields, &captions, model, showCount] {
    model->setLang(captions.lang());
    if (QWidget* w = fields.findMade(QStringLiteral("cbbMonCommand")))
      fillChoices(w, trafficFilterNames(captions.lang()));
    if (QWidget* w = fields.findMade(QStringLiteral("cbbMonDirection")))
      fillChoices(w, trafficDirectionFilterNames(captions.lang()));
    showCount();
  });
}

}  // namespace gx::ui

/*
 * Gives the engine and the driver access to the window's controls by component name, while pages
 * are made only when needed. Made controls live in widgets_. Names of controls not yet made map to
 * their page in pending_, and find asks the page maker to build that page, whose add calls move
 * the names across. whenMade hooks and enabled states set on controls not yet made wait per page
 * until the maker calls pageMade. Grid cells go straight to models registered from the start, and
 * a begin/endGridUpdate bracket fills a GridModel's cells and then announces the written rows once
 * through endFill.
 */
#include "ui/widgetfields.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <algorithm>

#include "tables/fieldnames.h"
#include "tables/tables.h"
#include "ui/controls.h"
#include "ui/gridmodel.h"
#include "ui/gridroles.h"

namespace gx {

namespace {

// A progress bar repaints at once on every change; a record read moves it
// twice per block, right between an answer and the next request. Painting
// waits for the event loop instead.
void setProgress(QProgressBar* p, int value) {
  p->setUpdatesEnabled(false);
  p->setValue(value);
  p->setUpdatesEnabled(true);
}

}  // namespace

std::optional<StatedRange> WidgetFields::statedRange(const QString& name) const {
  // A lookup by name in ui::statedRanges() only; no control is found or made.
  const auto it = ui::statedRanges().constFind(name);
  if (it == ui::statedRanges().cend()) return std::nullopt;
  return *it;
}

QString WidgetFields::fieldCaption(const QString& name) const {
  // The caption comes from the control named beside this one, so a label reading "Port:" gives
  // "Port"; with no such control, or an empty text, the name itself is returned.
  const QString beside = ui::captionBeside().value(name);
  if (beside.isEmpty()) return name;
  // find may make the label's page.
  QString caption = shownText(find(beside), pages_).simplified();
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
  return caption.isEmpty() ? name : caption;
}

void WidgetFields::add(QWidget* w) {
  // Registering removes the name from pending_, so later lookups never make its page again; a
  // second control with the same name replaces the first.
  widgets_.insert(w->objectName(), w);
  pending_.remove(w->objectName());
}

void WidgetFields::reportUnknown(const QString& name) const {
  // Each name is recorded once in unknown_; a handler, when one is set, hears every report, while
  // the default warning is given only the first time.
  const bool first = !unknown_.contains(name);
  if (first) unknown_ << name;
  if (unknownName_)
    unknownName_(name);
  else if (first)
    qWarning("no control named %s", qPrintable(name));  // harmless in the window; once is enough
}

QWidget* WidgetFields::find(const QString& name) const {
  if (QWidget* w = widgets_.value(name)) return w;
  const auto it = pending_.constFind(name);
  if (it == pending_.cend()) {
    reportUnknown(name);
    return nullptr;
  }
  // Known but not made, and no maker is set: nullptr, without a report.
  if (!makePage_) return nullptr;
  // The maker is expected to add the page's controls, so the second lookup finds this one; a name
  // the page did not add still gives nullptr.
  makePage_(*it);
  return widgets_.value(name);
}

void WidgetFields::whenMade(const QString& name, Hook hook) {
  if (QWidget* w = widgets_.value(name)) {
    hook(w);
    return;
  }
  const auto it = pending_.constFind(name);
  // The hook waits under its page number and runs in pageMade, once the control exists.
  if (it != pending_.cend())
    hooks_[*it].emplace_back(name, std::move(hook));
  else
    reportUnknown(name);
}

void WidgetFields::pageMade(int page) {
  // Hooks may make other pages, and so add to this table, while they run.
  for (auto it = pendingEnabled_.begin(); it != pendingEnabled_.end();) {
    // States that setEnabled stored for controls not yet made are applied now; entries whose
    // controls are still not made stay for a later page.
    if (QWidget* w = widgets_.value(it.key())) {
      w->setEnabled(it.value());
      it = pendingEnabled_.erase(it);
    } else {
      ++it;
    }
  }
  // take removes the page's list before any hook runs, so a hook that makes other pages cannot
  // change the list being walked.
  const std::vector<std::pair<QString, Hook>> waiting = hooks_.take(page);
  for (const auto& [name, hook] : waiting)
    if (QWidget* w = widgets_.value(name)) hook(w);
}

QString WidgetFields::shownText(const QWidget* w, const QTabWidget* pages) {
  if (!w) return {};
  // A widget that is itself a page answers with its tab's text, before any type is checked.
  if (pages && pages->indexOf(const_cast<QWidget*>(w)) >= 0)
    return pages->tabText(pages->indexOf(const_cast<QWidget*>(w)));
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  // A progress bar reads as its value in decimal, for example "42", which setText parses back with
  // toInt.
  if (auto* p = qobject_cast<const QProgressBar*>(w)) return QString::number(p->value());
  if (auto* v = qobject_cast<const MemoView*>(w)) return v->logText();
  if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* d = qobject_cast<const QDateTimeEdit*>(w)) return d->text();
  // Any other widget type reads as an empty string.
  return {};
}

void WidgetFields::setCaption(QWidget* w, const QString& text, QTabWidget* pages) {
  if (!w) return;
  if (pages && pages->indexOf(w) >= 0) {
    pages->setTabText(pages->indexOf(w), text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(text);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
    return;  // an edit's text is a value, not its name
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A non-editable box selects a matching item; an editable one also gets the text in its edit
    // field even when no item matches.
    c->setCurrentText(text);
    if (c->isEditable()) c->setEditText(text);
    return;
  }
  // Buttons, labels, group boxes, tab pages and unmatched widget types all reach here, so their
  // accessible name follows the caption.
  w->setAccessibleName(text);
}

QString WidgetFields::text(const QString& name) const { return shownText(find(name), pages_); }

void WidgetFields::setText(const QString& name, const QString& text) {
  QWidget* w = find(name);
  // A plain text edit and a progress bar take the text as their value, not as a caption; for the
  // bar, "42" sets 42 and unparsable text sets 0.
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    m->setPlainText(text);
    return;
  }
  if (auto* p = qobject_cast<QProgressBar*>(w)) {
    setProgress(p, text.toInt());
    return;
  }
  setCaption(w, text, pages_);
}

void WidgetFields::setEnabled(const QString& name, bool on) {
  // The lock of the transaction buttons makes no page: the last state is kept
  // for the page to take when it is made.
  if (QWidget* w = widgets_.value(name))
    w->setEnabled(on);
  else if (pending_.contains(name))
    pendingEnabled_.insert(name, on);
  else
    reportUnknown(name);
}

bool WidgetFields::isEnabled(const QString& name) const {
  // The control's own state: a control on a page that is never shown still
  // says whether it was enabled.
  const QWidget* w = find(name);
  // Reads WA_Disabled, the widget's own flag, rather than isEnabled, which is also false under a
  // disabled ancestor; find may make the page.
  return w && !w->testAttribute(Qt::WA_Disabled);
}

void WidgetFields::setFill(const QString& name, uint32_t rgb) {
  // A control of another type is ignored, and an unknown name is ignored after find's report.
  if (auto* p = qobject_cast<StatusPane*>(find(name))) p->setFill(rgb);
}

void WidgetFields::setValue(const QString& name, int value) {
  if (auto* p = qobject_cast<QProgressBar*>(find(name))) setProgress(p, value);
}

void WidgetFields::setItems(const QString& name, const QStringList& items, int selected) {
  auto* c = qobject_cast<QComboBox*>(find(name));
  if (!c) return;
  c->clear();
  c->addItems(items);
  // The selection is applied after the new items are in.
  c->setCurrentIndex(selected);
}

int WidgetFields::itemCount(const QString& name) const {
  if (auto* l = qobject_cast<QListWidget*>(find(name))) return l->count();
  if (auto* c = qobject_cast<QComboBox*>(find(name))) return c->count();
  return 0;
}

void WidgetFields::addItem(const QString& name, const QString& text) {
  if (auto* l = qobject_cast<QListWidget*>(find(name))) l->addItem(text);
}

void WidgetFields::clearItems(const QString& name) {
  if (auto* l = qobject_cast<QListWidget*>(find(name))) l->clear();
}

void WidgetFields::removeFirstItems(const QString& name, int count) {
  // One removal for the whole run: the view catches up once.
  if (auto* l = qobject_cast<QListWidget*>(find(name)); l && count > 0)
    l->model()->removeRows(0, qMin(count, l->count()));
}

void WidgetFields::scrollToLast(const QString& name) {
  if (auto* l = qobject_cast<QListWidget*>(find(name)); l && l->count() > 0) l->scrollToItem(l->item(l->count() - 1));
}

bool WidgetFields::checked(const QString& name) const {
  auto* b = qobject_cast<QAbstractButton*>(find(name));
  return b && b->isChecked();
}

void WidgetFields::setChecked(const QString& name, bool on) {
  if (auto* b = qobject_cast<QAbstractButton*>(find(name))) b->setChecked(on);
}

int WidgetFields::index(const QString& name) const {
  auto* c = qobject_cast<QComboBox*>(find(name));
  // -1 for an unknown name or a control that is no combo box, the same value as a combo box with
  // nothing selected.
  return c ? c->currentIndex() : -1;
}

void WidgetFields::setIndex(const QString& name, int i) {
  // An index past the last item clears the selection, so 5 on a 3-item box sets -1.
  if (auto* c = qobject_cast<QComboBox*>(find(name))) c->setCurrentIndex(i < c->count() ? i : -1);
}

QDate WidgetFields::date(const QString& name) const {
  auto* e = qobject_cast<QDateTimeEdit*>(find(name));
  // An invalid QDate when there is no date edit of that name.
  return e ? e->date() : QDate();
}

void WidgetFields::setDate(const QString& name, const QDate& d) {
  if (auto* e = qobject_cast<QDateTimeEdit*>(find(name))) e->setDate(d);
}

QTime WidgetFields::time(const QString& name) const {
  auto* e = qobject_cast<QDateTimeEdit*>(find(name));
  return e ? e->time() : QTime();
}

void WidgetFields::setTime(const QString& name, const QTime& t) {
  if (auto* e = qobject_cast<QDateTimeEdit*>(find(name))) e->setTime(t);
}

void WidgetFields::setVisible(const QString& name, bool on) {
  if (QWidget* w = find(name)) w->setVisible(on);
}

int WidgetFields::columnOf(const QAbstractItemModel* m, const QString& column) {
  if (!m) return -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, ui::ColumnNameRole).toString() == column) return c;
  return -1;
}

QAbstractItemModel* WidgetFields::gridModel(const QString& grid) const {
  QAbstractItemModel* m = models_.value(grid);
  if (!m) reportUnknown(grid);
  return m;
}

int WidgetFields::gridColumn(const QString& grid, const QAbstractItemModel* m, const QString& column) const {
  const int c = columnOf(m, column);
  // The report names grid and column together, for example "grid.column".
  if (c < 0) reportUnknown(grid + QLatin1Char('.') + column);
  return c;
}

// Cells live in the grid models, so reading and writing them makes no page.
int WidgetFields::rowCount(const QString& grid) const {
  const QAbstractItemModel* m = gridModel(grid);
  return m ? m->rowCount() : 0;
}

QVariant WidgetFields::cell(const QString& grid, int row, const QString& column) const {
  const QAbstractItemModel* m = gridModel(grid);
  if (!m) return {};
  // An unknown column gives -1, so the index is invalid and the cell reads as empty.
  const QModelIndex i = m->index(row, gridColumn(grid, m, column));
  // A null cell reads as an empty QVariant rather than as its EditRole value.
  if (!i.isValid() || i.data(ui::NullCellRole).toBool()) return {};
  return i.data(Qt::EditRole);
}

void WidgetFields::setCell(const QString& grid, int row, const QString& column, const QVariant& value) {
  // A batch fills thousands of cells at start: its grid model is looked up once.
  if (batchModel_ && grid == batchGrid_) {
    auto it = batchColumns_.find(column);
    // Each column is resolved once per batch, a miss included; a miss is stored as -1 and so is
    // reported only once per batch.
    if (it == batchColumns_.end()) it = batchColumns_.insert(column, gridColumn(grid, batchModel_, column));
    // Only writes that fill accepts widen the range, so writes to rows 7, 3 and 9 leave rows 3 to
    // 9 for endGridUpdate.
    if (*it >= 0 && batchModel_->fill(row, *it, value)) {
      batchFirst_ = batchFirst_ < 0 ? row : std::min(batchFirst_, row);
      batchLast_ = std::max(batchLast_, row);
    }
    return;
  }
  QAbstractItemModel* m = gridModel(grid);
  if (!m) return;
  const QModelIndex i = m->index(row, gridColumn(grid, m, column));
  // Outside a batch, each write goes through setData and the signals the model emits for it.
  if (i.isValid()) m->setData(i, value, Qt::EditRole);
}

void WidgetFields::beginGridUpdate(const QString& grid) {
  batchGrid_ = grid;
  // For an unknown grid, or a model that is no GridModel, this is nullptr, and setCell then takes
  // the per-cell path.
  batchModel_ = qobject_cast<ui::GridModel*>(models_.value(grid));
  batchColumns_.clear();
  batchFirst_ = batchLast_ = -1;
}

void WidgetFields::endGridUpdate(const QString& grid) {
  // An end for another grid is ignored, and the open batch stays as it is.
  if (grid != batchGrid_) return;
  // When nothing was written, batchFirst_ is still -1 and endFill is not called.
  if (batchModel_ && batchFirst_ >= 0) batchModel_->endFill(batchFirst_, batchLast_);
  batchGrid_.clear();
  batchModel_ = nullptr;
  batchColumns_.clear();
  batchFirst_ = batchLast_ = -1;
}

void WidgetFields::transferRunning(bool on, Clock& clock) {
  // Without a page control nothing is paced.
  if (pages_) pacer_.pace(pages_->window(), &clock, on);
}

void WidgetFields::processEvents() {
  // Repainting is the point; before the window is first shown there is nothing to paint.
  if (pages_ && pages_->window()->isVisible()) QApplication::processEvents();
}

}  // namespace gx

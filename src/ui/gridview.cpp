/*
 * Implements the grid delegate and the two grid views over a GridModel. Each view takes ownership
 * of its model and installs a GridDelegate, which picks an editor from the column's editor kind
 * and sends the editor's text back as a user edit, so the model's editing rules see every change.
 * PlainGridView is a QTableView with fixed row heights and column widths taken from the model.
 * BandedGridView computes each column's rectangle inside a record once, in layoutColumns.
 * Painting, hit testing, scrolling and selection all go through those rectangles, and both views
 * emit buttonClicked when the left button is released over a button cell.
 */
#include "ui/gridview.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>

#include "ui/gridmodel.h"
#include "ui/gridroles.h"

namespace gx::ui {

namespace {

// Yields nullptr for an invalid index or a model that is not a GridModel, so the delegate then
// creates no editor and changes no style.
const GridColumn* columnAt(const QModelIndex& index) {
  auto* m = qobject_cast<const GridModel*>(index.model());
  return m && index.isValid() ? &m->column(index.column()) : nullptr;
}

bool isButton(const QModelIndex& index) {
  const GridColumn* c = columnAt(index);
  return c && c->editor == Editor::Button;
}

// Width used for any column whose width is zero or less, in both views and in the band layout.
constexpr int kDefaultWidth = 90;
// Caps on the size hints: a larger grid asks for at most this much and scrolls the rest.
constexpr int kMaxHintWidth = 1020;
constexpr int kMaxHintHeight = 560;
// Grids of up to this many rows always show them all.
constexpr int kWholeRowsUpTo = 8;

}  // namespace

// ---- delegate

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const GridColumn* c = columnAt(index);
  if (!c) return nullptr;
  // A positive max bounds a spin box to 0 … max (max 255 gives 0 … 255). Without one the range is
  // -999999 … 999999. For a text editor, max is the maximum length instead.
  const int low = c->max > 0 ? 0 : -kSpinUnbounded;
  const int high = c->max > 0 ? c->max : kSpinUnbounded;
  switch (c->editor) {
    case Editor::Text: {
      auto* e = new QLineEdit(parent);
      if (c->max > 0) e->setMaxLength(c->max);
      return e;
    }
    case Editor::Spin:
      // Any decimals at all switch to a double spin box with that many decimals and the same
      // bounds.
      if (c->decimals > 0) {
        auto* s = new QDoubleSpinBox(parent);
        s->setDecimals(c->decimals);
        s->setRange(low, high);
        return s;
      } else {
        auto* s = new QSpinBox(parent);
        s->setRange(low, high);
        return s;
      }
    case Editor::Combo: {
      // m is non-null here because columnAt already found a GridModel. The box is editable, so
      // text outside the row's choices can still be typed and then meets the model's rules.
      auto* m = qobject_cast<const GridModel*>(index.model());
      auto* box = new QComboBox(parent);
      box->setEditable(true);
      box->addItems(m->choicesAt(index));
      return box;
    }
    // These kinds get no editor widget: button cells act on mouse release in the views, and check
    // cells are painted by the delegate.
    case Editor::Check:
    case Editor::Button:
    case Editor::None:
      break;
  }
  return nullptr;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A cell that never got a value reads as an invalid QVariant, which gives the editor an empty
  // text or 0.
  const QVariant v = index.data(Qt::EditRole);
  if (auto* e = qobject_cast<QLineEdit*>(editor))
    e->setText(v.toString());
  else if (auto* s = qobject_cast<QSpinBox*>(editor))
    s->setValue(v.toInt());
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(editor))
    d->setValue(v.toDouble());
  else if (auto* b = qobject_cast<QComboBox*>(editor))
    b->setEditText(v.toString());
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // The editor's text goes through the same rule as any other user edit.
  QString text;
  if (auto* e = qobject_cast<QLineEdit*>(editor))
    text = e->text();
  else if (auto* s = qobject_cast<QSpinBox*>(editor))
    text = s->cleanText().isEmpty() ? QString() : QString::number(s->value());
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(editor))
    text = d->cleanText().isEmpty() ? QString() : QString::number(d->value());
  else if (auto* b = qobject_cast<QComboBox*>(editor))
    text = b->currentText();
  else
    return;
  // UserEditRole, not EditRole: EditRole would store unconditionally, while this role goes through
  // the model's edit check and editability.
  model->setData(index, text, UserEditRole);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const GridColumn* c = columnAt(index);
  // Check and button cells lose their display text here; the button's caption is drawn again in
  // paint from DisplayRole.
  if (c && (c->editor == Editor::Check || c->editor == Editor::Button)) {
    // The box or the button says it all; the cell's text is for readers.
    option->text.clear();
    option->features &= ~QStyleOptionViewItem::HasDisplay;
  }
  // When the model reports NullCellRole, the check indicator is dropped as well, so the cell shows
  // no box at all rather than an unchecked one.
  if (c && c->editor == Editor::Check && index.data(NullCellRole).toBool()) {
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
  }
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!isButton(index)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Button cells are painted as a raised push button, inset by 2 px sideways and 1 px vertically,
  // without any widget per cell.
  QStyleOptionButton b;
  b.rect = option.rect.adjusted(2, 1, -2, -1);
  b.text = index.data(Qt::DisplayRole).toString();
  b.state = QStyle::State_Enabled | QStyle::State_Raised;
  b.fontMetrics = option.fontMetrics;
  b.palette = option.palette;
  // Uses the view's own style, or the application style when the option names no widget.
  const QWidget* w = option.widget;
  (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &b, painter, w);
}

// ---- plain grid

PlainGridView::PlainGridView(GridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  // Reparenting makes the view the model's owner, so the model is deleted with the view.
  model->setParent(this);
  // Row heights are fixed and known before the model arrives, so the header
  // does not measure thousands of rows.
  verticalHeader()->hide();
  // The minimum goes down first so that the default row height of font height + 8 (22 px for a 14
  // px font) is not raised to the header's minimum.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setModel(model);
  setItemDelegate(new GridDelegate(this));
  const GridDef& def = model->def();
  QHeaderView* h = horizontalHeader();
  h->setVisible(def.headers);
  h->setSectionsMovable(false);
  h->setSectionsClickable(false);
  h->setHighlightSections(false);
  // The commonest width becomes the default, so a wide grid sizes few sections one by one.
  QHash<int, int> widths;
  // The most frequent width wins. For widths 60, 60, 90, 60 the count for 60 overtakes the initial
  // 90 at once, so common becomes 60 and only the third column is resized. On a tie the width that
  // reached the count first stays.
  int common = kDefaultWidth;
  for (int c = 0; c < model->columnCount(); ++c) {
    const int w = model->column(c).width > 0 ? model->column(c).width : kDefaultWidth;
    if (++widths[w] > widths.value(common)) common = w;
  }
  h->setDefaultSectionSize(common);
  for (int c = 0; c < model->columnCount(); ++c) {
    const int w = model->column(c).width > 0 ? model->column(c).width : kDefaultWidth;
    if (w != common) h->resizeSection(c, w);
  }
  // Rows are set after the view is made (and again on a language switch):
  // the layout must learn the new height, or a small grid stays squeezed to
  // the header.
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updateGeometry(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateGeometry(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Read-only grids open no editor from any trigger; the others open on double click, click on a
  // selected cell, the edit key or any typed key.
  setEditTriggers(def.readOnly ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                     QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

QSize PlainGridView::sizeHint() const {
  // The width is the header length plus frame and scroll bar, capped at 1020. The height is header
  // plus all rows, capped at 560 before frame, scroll bar and 4 px are added. Example: a 24 px
  // header and 10 rows of 22 px give 244.
  const int frame = 2 * frameWidth();
  const int rows = model_->rowCount();
  // isHidden, not isVisible: the layout asks before the view is on screen.
  const int headerH = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return {std::min(horizontalHeader()->length() + frame + scroll, kMaxHintWidth),
          std::min(headerH + rows * verticalHeader()->defaultSectionSize(), kMaxHintHeight) + frame + scroll + 4};
}

QSize PlainGridView::minimumSizeHint() const {
  // A grid of a few rows is never squeezed below all of them: a hidden row is
  // a hidden setting. Long grids scroll.
  QSize s = QTableView::minimumSizeHint();
  // Only grids of 8 rows or fewer take their full hint height as the minimum; longer grids keep
  // the table's own minimum.
  if (model_->rowCount() <= kWholeRowsUpTo) s.setHeight(sizeHint().height());
  return s;
}

// Does nothing unless the cell is a button. Making it current first means receivers of
// buttonClicked see that cell as current. The signal carries the column's name, not its number.
void PlainGridView::clickCell(int row, int column) {
  const QModelIndex i = model_->index(row, column);
  if (!isButton(i)) return;
  setCurrentIndex(i);
  emit buttonClicked(row, model_->column(column).name);
}

void PlainGridView::mouseReleaseEvent(QMouseEvent* e) {
  // Only the release position is checked, so a press elsewhere that is released over a button cell
  // also counts as a click.
  QTableView::mouseReleaseEvent(e);
  const QModelIndex i = indexAt(e->position().toPoint());
  if (e->button() == Qt::LeftButton && isButton(i)) clickCell(i.row(), i.column());
}

// ---- banded grid

BandedGridView::BandedGridView(GridModel* model, QWidget* parent) : QAbstractItemView(parent), model_(model) {
  model->setParent(this);
  setModel(model);
  setItemDelegate(new GridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Unlike the plain grid, a banded grid opens an editor only on double click.
  setEditTriggers(model->def().readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A line is font height + 8, and the band caption row is one line + 2.
  lineHeight_ = fontMetrics().height() + 8;
  headerHeight_ = lineHeight_ + 2;
  layoutColumns();
  // Band captions are read from the model on every paint, so a header change only needs a repaint.
  connect(model, &QAbstractItemModel::headerDataChanged, viewport(), [this] { viewport()->update(); });
}

QStringList BandedGridView::bands() const { return model_->bandCaptions(); }

void BandedGridView::layoutColumns() {
  // At least one band, so a grid whose table lists none still lays all its columns into band 0.
  const int bandCount = std::max(model_->bandCount(), 1);
  const int columns = model_->columnCount();
  // Lines per band, and the width each band needs for its widest line.
  std::vector<int> bandLines(static_cast<size_t>(bandCount), 1);
  std::vector<std::vector<int>> lineWidth(static_cast<size_t>(bandCount));
  for (int c = 0; c < columns; ++c) {
    const GridColumn& col = model_->column(c);
    // A band number outside the table's bands is clamped to the first or last band.
    const size_t b = size_t(std::clamp(col.band, 0, bandCount - 1));
    bandLines[b] = std::max(bandLines[b], col.line + 1);
    if (lineWidth[b].size() <= size_t(col.line)) lineWidth[b].resize(size_t(col.line) + 1, 0);
    lineWidth[b][size_t(col.line)] += col.width > 0 ? col.width : kDefaultWidth;
  }
  // The record is as tall as the band with the most lines; recordHeight is lineHeight_ times this.
  lines_ = *std::max_element(bandLines.begin(), bandLines.end());
  bandSpans_.clear();
  int x = 0;
  for (size_t b = 0; b < size_t(bandCount); ++b) {
    // A band is as wide as its widest line; a band with no columns gets the default width.
    const int w = lineWidth[b].empty() ? kDefaultWidth : *std::max_element(lineWidth[b].begin(), lineWidth[b].end());
    bandSpans_.emplace_back(x, w);
    x += w;
  }
  width_ = x;
  // Each line of a band stretches its cells over the band's width; a band
  // with fewer lines than the record gives each line more height.
  places_.assign(size_t(columns), {});
  std::vector<std::vector<int>> lineX(static_cast<size_t>(bandCount));
  const int recH = recordHeight();
  for (int c = 0; c < columns; ++c) {
    const GridColumn& col = model_->column(c);
    const size_t b = size_t(std::clamp(col.band, 0, bandCount - 1));
    const auto [bx, bw] = bandSpans_[b];
    if (lineX[b].size() <= size_t(col.line)) lineX[b].resize(size_t(col.line) + 1, 0);
    const int full = lineWidth[b][size_t(col.line)];
    const int own = col.width > 0 ? col.width : kDefaultWidth;
    const int start = lineX[b][size_t(col.line)];
    lineX[b][size_t(col.line)] += own;
    // Each column gets its share of the band width in proportion to its own width within its line.
    // Example: a 300 px band whose line holds widths 100 and 50 places them at 0 … 200 and 200 …
    // 300. The 64-bit product keeps large widths from overflowing.
    const int x0 = bx + int(qint64(start) * bw / full);
    const int x1 = bx + int(qint64(start + own) * bw / full);
    const int lines = bandLines[b];
    // A band's lines split the record height evenly. In a 66 px record, a band of 2 lines gets 0 …
    // 33 and 33 … 66.
    const int y0 = col.line * recH / lines;
    const int y1 = (col.line + 1) * recH / lines;
    places_[size_t(c)] = {x0, y0, x1 - x0, y1 - y0};
  }
}

QRect BandedGridView::cellRect(int record, int column) const {
  const Place& p = places_[size_t(column)];
  // Records stack below the caption row, and both scroll offsets are subtracted to give viewport
  // coordinates.
  return {p.x - horizontalOffset(), headerHeight_ + record * recordHeight() + p.y - verticalOffset(), p.w, p.h};
}

QRect BandedGridView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model_) return {};
  return cellRect(index.row(), index.column());
}

QModelIndex BandedGridView::indexAt(const QPoint& point) const {
  // Points on the caption row hit nothing. Otherwise the record comes from the height, and the
  // column is found by scanning every place in column order.
  if (point.y() < headerHeight_) return {};
  const int y = point.y() - headerHeight_ + verticalOffset();
  const int record = y / recordHeight();
  if (record < 0 || record >= model_->rowCount()) return {};
  const int inRecord = y - record * recordHeight();
  const int x = point.x() + horizontalOffset();
  for (size_t c = 0; c < places_.size(); ++c) {
    const Place& p = places_[c];
    if (x >= p.x && x < p.x + p.w && inRecord >= p.y && inRecord < p.y + p.h) return model_->index(record, int(c));
  }
  return {};
}

void BandedGridView::scrollTo(const QModelIndex& index, ScrollHint) {
  if (!index.isValid()) return;
  const int area = viewport()->height() - headerHeight_;
  // The whole record is scrolled into view vertically, not just the cell; the scroll hint is
  // ignored.
  const int top = index.row() * recordHeight();
  const int bottom = top + recordHeight();
  if (top < verticalOffset())
    verticalScrollBar()->setValue(top);
  else if (bottom > verticalOffset() + area)
    verticalScrollBar()->setValue(bottom - area);
  const Place& p = places_[size_t(index.column())];
  if (p.x < horizontalOffset())
    horizontalScrollBar()->setValue(p.x);
  else if (p.x + p.w > horizontalOffset() + viewport()->width())
    horizontalScrollBar()->setValue(p.x + p.w - viewport()->width());
  viewport()->update();
}

QModelIndex BandedGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const QModelIndex current = currentIndex();
  // With no current cell, any move lands on the first cell.
  if (!current.isValid()) return model_->index(0, 0);
  int row = current.row();
  int column = current.column();
  // A page is the number of records the viewport shows below the captions, at least 1.
  const int page = std::max(1, (viewport()->height() - headerHeight_) / recordHeight());
  switch (action) {
    case MoveUp:
      --row;
      break;
    case MoveDown:
      ++row;
      break;
    // Left and right step through columns in model order, which may jump between lines or bands on
    // screen. Moves clamp at the edges and do not wrap.
    case MoveLeft:
    case MovePrevious:
      --column;
      break;
    case MoveRight:
    case MoveNext:
      ++column;
      break;
    case MovePageUp:
      row -= page;
      break;
    case MovePageDown:
      row += page;
      break;
    case MoveHome:
      column = 0;
      break;
    case MoveEnd:
      column = model_->columnCount() - 1;
      break;
  }
  return model_->index(std::clamp(row, 0, model_->rowCount() - 1), std::clamp(column, 0, model_->columnCount() - 1));
}

int BandedGridView::horizontalOffset() const { return horizontalScrollBar()->value(); }
int BandedGridView::verticalOffset() const { return verticalScrollBar()->value(); }
bool BandedGridView::isIndexHidden(const QModelIndex&) const { return false; }

void BandedGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  QItemSelection selection;
  const QRect r = rect.normalized();
  // Records are found from the rectangle's top and bottom, then every cell of those records that
  // meets the rectangle is selected.
  const int first = std::max(0, (r.top() - headerHeight_ + verticalOffset()) / recordHeight());
  const int last = std::min(model_->rowCount() - 1, (r.bottom() - headerHeight_ + verticalOffset()) / recordHeight());
  for (int row = first; row <= last; ++row)
    for (int c = 0; c < model_->columnCount(); ++c)
      if (cellRect(row, c).intersects(r)) selection.select(model_->index(row, c), model_->index(row, c));
  selectionModel()->select(selection, flags);
}

QRegion BandedGridView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection)
    for (int row = range.top(); row <= range.bottom(); ++row)
      for (int c = range.left(); c <= range.right(); ++c) region += cellRect(row, c);
  return region;
}

void BandedGridView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  const int recH = recordHeight();
  const QColor gridColor = palette().color(QPalette::Mid);
  // Records are clipped below the caption row so cells scrolled upward do not draw over the band
  // captions.
  painter.setClipRect(area.adjusted(0, headerHeight_, 0, 0));
  // Only the records that fall inside the viewport are painted, each cell through its delegate and
  // then outlined in the palette's mid color.
  const int first = std::max(0, verticalOffset() / recH);
  const int last = std::min(model_->rowCount() - 1, (verticalOffset() + area.height()) / recH);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex current = currentIndex();
  for (int row = first; row <= last; ++row) {
    for (int c = 0; c < model_->columnCount(); ++c) {
      const QRect r = cellRect(row, c);
      if (!r.intersects(area)) continue;
      const QModelIndex i = model_->index(row, c);
      QStyleOptionViewItem o = option;
      o.rect = r;
      if (selectionModel()->isSelected(i)) o.state |= QStyle::State_Selected;
      if (i == current && hasFocus()) o.state |= QStyle::State_HasFocus;
      itemDelegateForIndex(i)->paint(&painter, o, i);
      painter.setPen(gridColor);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
  // Band captions stay on top while the records scroll.
  painter.setClipping(false);
  const QStringList captions = bands();
  for (size_t b = 0; b < bandSpans_.size(); ++b) {
    QStyleOptionHeader h;
    h.initFrom(this);
    h.rect = QRect(bandSpans_[b].first - horizontalOffset(), 0, bandSpans_[b].second, headerHeight_);
    // A band without a caption gets an empty text from value().
    h.text = captions.value(int(b));
    h.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    h.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &h, &painter, this);
  }
}

void BandedGridView::updateGeometries() {
  const int area = viewport()->height() - headerHeight_;
  verticalScrollBar()->setSingleStep(lineHeight_);
  verticalScrollBar()->setPageStep(std::max(area, 1));
  // The scroll range is the height of all records minus the area below the captions, and never
  // below 0.
  verticalScrollBar()->setRange(0, std::max(0, model_->rowCount() * recordHeight() - area));
  horizontalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
  horizontalScrollBar()->setRange(0, std::max(0, width_ - viewport()->width()));
  QAbstractItemView::updateGeometries();
}

void BandedGridView::resizeEvent(QResizeEvent* e) {
  QAbstractItemView::resizeEvent(e);
  // The viewport size changes the scroll ranges and page steps, so they are recomputed after every
  // resize.
  updateGeometries();
}

QSize BandedGridView::sizeHint() const {
  const int frame = 2 * frameWidth();
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Like the plain grid's hint, but the record height is used and the extra 4 px is not added.
  return {std::min(width_ + frame + scroll, kMaxHintWidth),
          std::min(headerHeight_ + model_->rowCount() * recordHeight(), kMaxHintHeight) + frame + scroll};
}

void BandedGridView::clickCell(int row, int column) {
  const QModelIndex i = model_->index(row, column);
  if (!isButton(i)) return;
  // The pressed record becomes the focused one, as a click does.
  setCurrentIndex(i);
  emit buttonClicked(row, model_->column(column).name);
}

void BandedGridView::mouseReleaseEvent(QMouseEvent* e) {
  QAbstractItemView::mouseReleaseEvent(e);
  const QModelIndex i = indexAt(e->position().toPoint());
  if (e->button() == Qt::LeftButton && isButton(i)) clickCell(i.row(), i.column());
}

}  // namespace gx::ui

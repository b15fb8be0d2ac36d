/*
 * Serves one grid, described by a GridDef, as a Qt table model. Each column definition expands to
 * one column, or to one column per copy when it repeats. Each column keeps its own cell vector,
 * allocated only when it first gets a value. Program writes go through fill, which emits nothing,
 * and a later endFill signals the view once. User edits arrive through setData and are parsed by
 * userCellValue and optionally rejected by editCheck_. The language picks header, button and
 * choice captions.
 */
#include "ui/gridmodel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/gridroles.h"

namespace gx::ui {

namespace {

QString utf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// An n of 0 or less, or a pattern without "%1", returns the pattern as it is. With pattern "ch%1"
// and n 3, the single-placeholder path gives "ch3".
QString numbered(const char* pattern, int n) {
  // Hundreds of columns are made at start: the common pattern, one "%1", is put together directly.
  const char* at = n > 0 && pattern ? std::strstr(pattern, "%1") : nullptr;
  if (!at) return utf8(pattern);
  if (std::strstr(at + 2, "%1")) return utf8(pattern).replace(QLatin1String("%1"), QString::number(n));
  return QString::fromUtf8(pattern, at - pattern) + QString::number(n) + QString::fromUtf8(at + 2);
}

GridColumn makeColumn(const ColumnDef& d, int n) {
  GridColumn c;
  c.name = numbered(d.name, n);
  c.header = d.header;
  c.number = n;
  // A later language with no items copies the first language's list instead of splitting again.
  for (size_t l = 0; l < size_t(kLangCount); ++l) {
    // A language without items of its own shares the first one's.
    const char* items = d.items[l] ? d.items[l] : d.items[0];
    if (l > 0 && !d.items[l])
      c.items[l] = c.items[0];
    else if (items)
      c.items[l] = utf8(items).split(QLatin1Char('|'));
  }
  c.inCaptionSet = d.inCaptionSet;
  c.editor = d.editor;
  c.max = d.max;
  c.decimals = d.decimals;
  c.band = d.band;
  c.line = d.line + (n > 0 ? n - 1 : 0);
  c.width = d.width;
  return c;
}

// Returned by reference for cells not yet allocated, so cell never hands back a temporary.
const QVariant kNull;

}  // namespace

// Rows from 4 on, columns 3 to 6 and column 12, all 0-based.
bool inRegisterAlarmZone(int row, int column) { return row >= 4 && ((column >= 3 && column <= 6) || column == 12); }

// Returns nullopt when the text is not a number, or when the editor takes no text. An emptied spin
// returns an invalid QVariant.
std::optional<QVariant> userCellValue(const GridColumn& column, const QString& text) {
  switch (column.editor) {
    case Editor::Text:
    case Editor::Combo:
      // The editor stops typing at the limit.
      return QVariant(column.max > 0 ? text.left(column.max) : text);
    case Editor::Spin: {
      const QString t = text.trimmed();
      if (t.isEmpty()) return QVariant();  // an emptied spin has no value
      bool ok = false;
      if (column.decimals == 0) {
        qlonglong v = t.toLongLong(&ok);
        if (!ok) return std::nullopt;
        // With max above 0 the range is 0 to max, so in a column of max 65535, "70000" becomes
        // 65535 and "-5" becomes 0. Otherwise the range is plus or minus kSpinUnbounded.
        return QVariant(std::clamp<qlonglong>(v, column.max > 0 ? 0 : -kSpinUnbounded,
                                              column.max > 0 ? column.max : kSpinUnbounded));
      }
      double v = t.toDouble(&ok);
      if (!ok || !std::isfinite(v)) return std::nullopt;
      const double scale = std::pow(10.0, column.decimals);
      // With 1 decimal, 2.46 becomes round(24.6) / 10 = 2.5.
      v = std::round(v * scale) / scale;  // the editor keeps that many places
      return QVariant(
          std::clamp<double>(v, column.max > 0 ? 0 : -kSpinUnbounded, column.max > 0 ? column.max : kSpinUnbounded));
    }
    case Editor::Check:
    case Editor::Button:
    case Editor::None:
      break;
  }
  return std::nullopt;
}

GridModel::GridModel(const GridDef& def, QObject* parent) : QAbstractTableModel(parent), def_(def), rows_(def.rows) {
  size_t count = 0;
  for (const ColumnDef& d : def.columns) count += d.repeat == 0 ? 1 : size_t(d.repeat);
  columns_.reserve(count);
  for (const ColumnDef& d : def.columns) {
    if (d.repeat == 0) {
      columns_.push_back(makeColumn(d, 0));
    } else {
      for (int n = 1; n <= d.repeat; ++n) columns_.push_back(makeColumn(d, n));
    }
  }
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

int GridModel::columnOf(QAnyStringView name) const {
  for (size_t c = 0; c < columns_.size(); ++c)
    if (QAnyStringView::compare(columns_[c].name, name) == 0) return int(c);
  return -1;
}

const QVariant& GridModel::cell(int row, int column) const {
  const std::vector<QVariant>& cells = columns_[size_t(column)].cells;
  // A column never filled has an empty vector, so any row reads as kNull.
  return size_t(row) < cells.size() ? cells[size_t(row)] : kNull;
}

// Looks only at the focused cell, not the one asked about: while focus is in the alarm zone, flags
// makes no cell editable.
bool GridModel::vetoed() const {
  if (!ruleFocus_) return false;
  const QModelIndex focus = ruleFocus_();
  return focus.isValid() && inRegisterAlarmZone(focus.row(), focus.column());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const GridColumn& col = columns_[size_t(index.column())];
  const QVariant& v = cell(index.row(), index.column());
  const size_t l = size_t(lang_);
  switch (role) {
    case NullCellRole:
      // A button cell never counts as null.
      return col.editor == Editor::Button ? false : !v.isValid();
    case Qt::DisplayRole:
      if (col.editor == Editor::Button) return col.items[l].value(0);
      if (!v.isValid()) return {};
      if (col.editor == Editor::Check) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
      return v.toString();
    case Qt::EditRole:
      if (col.editor == Editor::Button) return col.items[l].value(0);
      return v;
    case Qt::CheckStateRole:
      if (col.editor != Editor::Check) return {};
      return v.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
      if (def_.registerRule && inRegisterAlarmZone(index.row(), index.column()))
        return QBrush(QColor::fromRgb(kAlarmZoneRgb));
      return {};
    case Qt::ForegroundRole:
      if (def_.registerRule && inRegisterAlarmZone(index.row(), index.column())) return QBrush(Qt::black);
      return {};
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || size_t(section) >= columns_.size()) return {};
  const GridColumn& col = columns_[size_t(section)];
  switch (role) {
    case ColumnNameRole:
      return col.name;
    case Qt::DisplayRole: {
      // Uses the current language only for caption-set columns that have a header in it, and only
      // once design captions are off. Otherwise it uses language 0.
      const size_t l = col.inCaptionSet && !designCaptions_ && col.header[size_t(lang_)] ? size_t(lang_) : 0;
      return numbered(col.header[l], col.number);
    }
    case Qt::TextAlignmentRole:
      return def_.centredHeaders ? QVariant(Qt::AlignCenter) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Editor e = columns_[size_t(index.column())].editor;
  if (!userEditable() || e == Editor::None || e == Editor::Button || vetoed()) return f;
  return f | (e == Editor::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool GridModel::fill(int row, int column, const QVariant& value) {
  if (row < 0 || row >= rows_ || column < 0 || size_t(column) >= columns_.size()) return false;
  GridColumn& col = columns_[size_t(column)];
  if (col.editor == Editor::Button) return false;  // a button column holds no values
  // Writing an invalid value into an unallocated column succeeds and allocates nothing. The first
  // valid value sizes the vector to rows_.
  if (size_t(row) >= col.cells.size()) {
    if (!value.isValid()) return true;
    col.cells.resize(size_t(rows_));
  }
  col.cells[size_t(row)] = value;
  return true;
}

// Tells the view once, covering the whole grid, after any number of fill calls.
void GridModel::endFill() {
  if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

// The range is clamped to the rows: endFill(-2, 100) on 10 rows signals rows 0 to 9.
void GridModel::endFill(int firstRow, int lastRow) {
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, rows_ - 1);
  if (firstRow <= lastRow && !columns_.empty())
    emit dataChanged(index(firstRow, 0), index(lastRow, int(columns_.size()) - 1));
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
  const GridColumn& col = columns_[size_t(index.column())];
  QVariant stored;
  switch (role) {
    case Qt::EditRole:
      stored = value;
      break;
    case UserEditRole: {
      // A user edit needs the editable flag, so vetoed cells and read-only grids refuse it. If
      // editCheck_ rejects a non-empty value, the cell is emptied rather than the edit refused.
      if (!(flags(index) & Qt::ItemIsEditable)) return false;
      std::optional<QVariant> v = userCellValue(col, value.toString());
      if (!v) return false;
      stored = *v;
      if (editCheck_ && stored.isValid() && !stored.toString().isEmpty() &&
          !editCheck_(index.row(), index.column(), stored.toString()))
        stored = QVariant();
      break;
    }
    case Qt::CheckStateRole:
      if (!(flags(index) & Qt::ItemIsUserCheckable)) return false;
      // A check cell stores a bool, not the check state.
      stored = value.toInt() == Qt::Checked;
      break;
    default:
      return false;
  }
  if (!fill(index.row(), index.column(), stored)) return false;
  emit dataChanged(index, index);
  return true;
}

void GridModel::setUserEditable(bool on) {
  if (on == editable_) return;
  editable_ = on;
  // Flags changed for every cell.
  if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

QStringList GridModel::choicesAt(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const size_t c = size_t(index.column());
  // lastChoices_ grows to one entry per column. An empty list from choices_ keeps the last one
  // offered for that column. With no list at all, the column's items for the current language are
  // used.
  if (lastChoices_.size() < columns_.size()) lastChoices_.resize(columns_.size());
  if (choices_) {
    const QStringList own = choices_(index.row(), index.column());
    if (!own.isEmpty()) lastChoices_[c] = own;
  }
  return lastChoices_[c].isEmpty() ? columns_[c].items[size_t(lang_)] : lastChoices_[c];
}

// A row change resets the model. Only allocated columns are resized, so unallocated ones stay
// empty.
void GridModel::setRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  beginResetModel();
  rows_ = rows;
  for (GridColumn& c : columns_)
    if (!c.cells.empty()) c.cells.resize(size_t(rows));
  endResetModel();
}

void GridModel::setLang(Lang lang) {
  lang_ = lang;
  // Any language set turns design captions off for headers and bands.
  designCaptions_ = false;
  if (!columns_.empty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
  // Button captions follow the language.
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].editor == Editor::Button && rows_ > 0) emit dataChanged(index(0, int(c)), index(rows_ - 1, int(c)));
}

QStringList GridModel::bandCaptions() const {
  QStringList out;
  for (const BandDef& b : def_.bands)
    out << utf8(b.inCaptionSet && !designCaptions_ ? b.caption[size_t(lang_)] : b.caption[0])
               .replace(QChar(0x00A6), QLatin1Char('\n'));
  return out;
}

}  // namespace gx::ui

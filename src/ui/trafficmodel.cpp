/*
 * Keeps a deque of rows for the traffic log entries that pass the command and direction filters;
 * each row holds an entry number and that entry's decoded form. seen_ marks the next log entry to
 * look at. refresh drops rows whose entries the log no longer holds, then decodes and appends the
 * entries from seen_ up to the log's end. rebuild resets the whole model from the log's first
 * entry whenever a filter changes. The log's changed callback only schedules a queued refresh, and
 * cell text is looked up in the log by entry number when a view reads it.
 */
#include "ui/trafficmodel.h"

#include <QFontDatabase>

#include "ui/gridroles.h"

namespace gx::ui {

namespace {
// This column gets the fixed-width font; it and every column after it also answer tooltips.
constexpr int kHexColumn = 6;
}

TrafficModel::TrafficModel(TrafficLog& log, QObject* parent) : QAbstractTableModel(parent), log_(log) {
  // Starting at the log's oldest entry lets the refresh below take in everything captured before
  // the model existed.
  seen_ = log_.firstSeq();
  log_.changed = [this] { scheduleRefresh(); };
  refresh();
}

TrafficModel::~TrafficModel() { detach(); }

void TrafficModel::detach() {
  // The guard lets detach run once by hand and again from the destructor without harm.
  if (detached_) return;
  log_.changed = nullptr;
  detached_ = true;
}

int TrafficModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TrafficModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kTrafficColumns; }

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  const Row& row = rows_[size_t(index.row())];
  switch (role) {
    case Qt::ToolTipRole:  // the whole of a long hex or text cell
      if (index.column() < kHexColumn) return {};
      // Long cells show their full display text as the tooltip.
      [[fallthrough]];
    case Qt::DisplayRole:
    case Qt::EditRole: {
      const TrafficEntry* e = log_.bySeq(row.seq);
      // An entry the log has already let go reads as an empty string.
      return e ? trafficCell(*e, row.decoded, index.column(), lang_) : QString();
    }
    case Qt::FontRole:
      if (index.column() == kHexColumn) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
      return {};
    case NullCellRole:
      // Traffic cells are never null, so WidgetFields::cell always returns their EditRole value.
      return false;
    default:
      return {};
  }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole) return trafficColumnHeader(section, lang_);
  if (role == ColumnNameRole) return QString::fromLatin1(trafficColumnName(section));
  return {};
}

void TrafficModel::setLang(Lang lang) {
  if (lang == lang_) return;
  lang_ = lang;
  // Only the text depends on the language, so the rows stay and views are told that every header
  // and cell changed.
  emit headerDataChanged(Qt::Horizontal, 0, kTrafficColumns - 1);
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kTrafficColumns - 1));
}

void TrafficModel::setCommandFilter(int choice) {
  if (choice == command_) return;
  command_ = choice;
  rebuild();
}

void TrafficModel::setDirectionFilter(int choice) {
  if (choice == direction_) return;
  direction_ = choice;
  rebuild();
}

void TrafficModel::setPaused(bool on) {
  if (on == paused_) return;
  paused_ = on;
  // Resuming catches up with what came meanwhile.
  if (!paused_) refresh();
  emit countsChanged();
}

void TrafficModel::clear() {
  log_.clear();
  beginResetModel();
  rows_.clear();
  // Set after the log is cleared, so entries from before the clear are not taken in again.
  seen_ = log_.endSeq();
  endResetModel();
  emit countsChanged();
}

bool TrafficModel::passes(const TrafficEntry& e, const TrafficDecoded& d) const {
  return trafficDirectionMatches(direction_, e.dir) && trafficFilterMatches(command_, d);
}

void TrafficModel::scheduleRefresh() {
  // Counts follow at once; rows once per pass of the event loop.
  if (pending_) return;
  pending_ = true;
  // Queued, so the refresh runs on a later pass of the event loop; pending_ stays true until then,
  // and further changes queue nothing more.
  QMetaObject::invokeMethod(this, &TrafficModel::refresh, Qt::QueuedConnection);
}

void TrafficModel::refresh() {
  pending_ = false;
  // Rows whose entries the ring let go leave from the top; a clear took them all.
  size_t gone = 0;
  while (gone < rows_.size() && rows_[gone].seq < log_.firstSeq()) ++gone;
  // For example, rows for entries 5, 6 and 9 with firstSeq now 7 give gone = 2, so rows 0 and 1
  // are removed.
  if (gone > 0) {
    beginRemoveRows({}, 0, int(gone) - 1);
    rows_.erase(rows_.begin(), rows_.begin() + qsizetype(gone));
    endRemoveRows();
  }
  // While paused only the removals happen and seen_ stays put, so new entries wait in the log.
  if (paused_) {
    emit countsChanged();
    return;
  }
  // If the ring dropped entries that were never looked at, skip ahead to the oldest entry it still
  // holds.
  seen_ = qMax(seen_, log_.firstSeq());
  std::vector<Row> fresh;
  for (; seen_ < log_.endSeq(); ++seen_) {
    const TrafficEntry* e = log_.bySeq(seen_);
    TrafficDecoded d = decodeTraffic(e->bytes);
    if (passes(*e, d)) fresh.push_back({seen_, d});
  }
  if (!fresh.empty()) {
    const int first = int(rows_.size());
    // With 10 rows and 3 fresh ones, rows 10 to 12 are announced in a single insertion.
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    rows_.insert(rows_.end(), fresh.begin(), fresh.end());
    endInsertRows();
  }
  emit countsChanged();
}

void TrafficModel::rebuild() {
  // While paused the rows stay within what was taken in before the pause.
  const quint64 end = paused_ ? seen_ : log_.endSeq();
  beginResetModel();
  rows_.clear();
  for (quint64 seq = log_.firstSeq(); seq < end; ++seq) {
    const TrafficEntry* e = log_.bySeq(seq);
    TrafficDecoded d = decodeTraffic(e->bytes);
    if (passes(*e, d)) rows_.push_back({seq, d});
  }
  // qMax keeps seen_ from moving back; while paused, end already equals seen_.
  seen_ = qMax(seen_, end);
  endResetModel();
  emit countsChanged();
}

std::vector<const TrafficEntry*> TrafficModel::shownEntries() const {
  std::vector<const TrafficEntry*> out;
  out.reserve(rows_.size());
  for (const Row& r : rows_)
    if (const TrafficEntry* e = log_.bySeq(r.seq)) out.push_back(e);
  return out;
}

}  // namespace gx::ui

#pragma once
// What the fuzz targets share: plain in-memory fields and dialogs that take
// any component name, the engine on virtual time behind a manual device
// line, and a reader that takes the fuzz input apart.
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/instances.h"
#include "base/captionset.h"
#include "base/fields.h"
#include "base/virtualclock.h"
#include "engine/commform.h"
#include "sim/simline.h"

namespace gx::fuzz {

class Fields final : public FieldAccess {
 public:
  QString text(const QString& n) const override { return texts.value(n); }
  void setText(const QString& n, const QString& t) override { texts[n] = t; }
  void setEnabled(const QString& n, bool on) override { enabled[n] = on; }
  bool isEnabled(const QString& n) const override { return enabled.value(n, true); }
  void setFill(const QString&, uint32_t) override {}
  void setValue(const QString& n, int v) override { values[n] = v; }
  void setItems(const QString& n, const QStringList& items, int selected) override {
    lists[n] = items;
    texts[n] = selected >= 0 && selected < items.size() ? items[selected] : QString();
  }
  int itemCount(const QString& n) const override { return int(lists.value(n).size()); }
  void addItem(const QString& n, const QString& t) override {
    // A log list that grows without bound would only slow the run down.
    QStringList& l = lists[n];
    if (l.size() > 64) l.removeFirst();
    l.append(t);
  }
  void clearItems(const QString& n) override { lists[n].clear(); }
  void scrollToLast(const QString&) override {}
  bool checked(const QString& n) const override { return checks.value(n); }
  void setChecked(const QString& n, bool on) override { checks[n] = on; }
  int index(const QString& n) const override { return indexes.value(n, -1); }
  void setIndex(const QString& n, int i) override { indexes[n] = i; }
  QDate date(const QString& n) const override { return dates.value(n); }
  void setDate(const QString& n, const QDate& d) override { dates[n] = d; }
  QTime time(const QString& n) const override { return times.value(n); }
  void setTime(const QString& n, const QTime& t) override { times[n] = t; }
  void setVisible(const QString&, bool) override {}
  int rowCount(const QString& grid) const override { return rows.value(grid, 100); }
  QVariant cell(const QString& grid, int row, const QString& column) const override {
    return cells.value(key(grid, row, column));
  }
  void setCell(const QString& grid, int row, const QString& column, const QVariant& v) override {
    cells[key(grid, row, column)] = v;
  }

  QHash<QString, QString> texts;
  QHash<QString, bool> enabled;
  QHash<QString, int> values;
  QHash<QString, QStringList> lists;
  QHash<QString, bool> checks;
  QHash<QString, int> indexes;
  QHash<QString, QDate> dates;
  QHash<QString, QTime> times;
  QHash<QString, int> rows;
  QHash<QString, QVariant> cells;

 private:
  static QString key(const QString& grid, int row, const QString& column) {
    return grid + QLatin1Char('/') + QString::number(row) + QLatin1Char('/') + column;
  }
};

// Every question is answered yes and every file dialog cancelled.
class Dialogs final : public gx::Dialogs {
 public:
  void messageBox(const QString&) override { ++shown; }
  void messageDialog(const QString&) override { ++shown; }
  void errorBox(const QString&, const QString&) override { ++shown; }
  bool askYesNo(const QString&) override { return true; }
  bool askOkCancel(const QString&) override { return true; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
  int shown = 0;
};

// Takes the fuzz input apart front to back; past the end it gives `fill`.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool empty() const { return at_ >= size_; }
  [[nodiscard]] size_t left() const { return size_ - std::min(at_, size_); }
  uint8_t byte(uint8_t fill = 0) { return empty() ? fill : data_[at_++]; }
  // Up to n bytes, padded with `fill` to exactly n.
  QByteArray bytes(size_t n, uint8_t fill = 0xFF) {
    QByteArray b(static_cast<qsizetype>(n), static_cast<char>(fill));
    const size_t take = std::min(n, left());
    std::copy_n(data_ + at_, take, b.data());
    at_ += take;
    return b;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The engine with every command object, the port open on a line whose
// device is the fuzz input.
struct EngineRig {
  VirtualClock clock;
  Fields fields;
  Dialogs dialogs;
  Captions captions;
  sim::SimLine line{clock, nullptr};
  CommForm form{fields, dialogs, captions, clock, line};
  EngineRig() {
    app::CreateCommandObjects(form);
    fields.texts[QStringLiteral("cbb114")] = QStringLiteral("sim0");
    form.TogglePort();
    // A terminal number for the terminal reads.
    fields.texts[QStringLiteral("cbb117")] = QStringLiteral("5");
    fields.texts[QStringLiteral("RzComboBox1")] = QStringLiteral("5");
    fields.texts[QStringLiteral("ComboBox2")] = QStringLiteral("5");
  }
};

// The transactions a user can start with one button, by number.
[[nodiscard]] int transactionCount();
void startTransaction(CommForm& comm, int which);

// A profile saved, loaded again and saved again must not change: names the
// first lines that differ and stops the run.
inline void AbortIfResavedDiffers(const QByteArray& saved, const QByteArray& resaved) {
  if (resaved == saved) return;
  const QList<QByteArray> a = saved.split('\n'), b = resaved.split('\n');
  for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
    if (a[i] != b[i]) std::fprintf(stderr, "line %lld: %s | %s\n", i + 1, a[i].constData(), b[i].constData());
  std::abort();
}

}  // namespace gx::fuzz

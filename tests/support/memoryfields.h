/*
 * In-memory replacements for the window's controls and dialogs, so engine code runs with no
 * window. MemoryFields keeps each kind of control state in its own public hash keyed by control
 * name, and every accessor passes the name through known() before using it. Grid cells share one
 * hash whose key joins grid, row and column, while row counts are only what a test puts in `rows`.
 * RecordingDialogs appends one tagged line to `shown` for each message, question or file dialog,
 * answers questions with `yes` and file dialogs from the `files` queue. Tests drain `shown` with
 * take().
 */
#pragma once
// In-memory stand-ins for the window's fields and dialogs, for engine tests.
#include <QHash>
#include <QStringList>
#include <QTest>
#include <deque>

#include "base/fields.h"
#include "tables/fieldnames.h"

namespace gx::test {

// Every name is checked against the window tables: a name that is no control
// fails the running test, as the window would silently ignore it.
class MemoryFields final : public FieldAccess {
 public:
  // Stand-in names ("f", "b0") for tests of routines that take any control.
  struct AnyName {};
  MemoryFields() = default;
  // With AnyName, known() accepts every name, so `unknown` stays empty and no test fails on a
  // name.
  explicit MemoryFields(AnyName) : anyName_(true) {}

  // Reads of a name never set return the hash default: empty text here, enabled true, unchecked,
  // index -1, null date and time, 0 rows, an invalid cell variant.
  QString text(const QString& name) const override { return texts.value(known(name)); }
  void setText(const QString& name, const QString& t) override { texts[known(name)] = t; }
  void setEnabled(const QString& name, bool on) override { enabled[known(name)] = on; }
  // A control nobody disabled counts as enabled, the same default the tests' button checks use.
  bool isEnabled(const QString& name) const override { return enabled.value(known(name), true); }
  void setFill(const QString& name, uint32_t rgb) override { fills[known(name)] = rgb; }
  void setValue(const QString& name, int v) override { values[known(name)] = v; }
  void setItems(const QString& name, const QStringList& items, int selected) override {
    lists[known(name)] = items;
    // The name was checked on the line above. A selection outside the list, such as -1 or
    // items.size(), leaves the text empty; selecting 2 of "a","b","c" sets the text to "c".
    texts[name] = selected >= 0 && selected < items.size() ? items[selected] : QString();
  }
  int itemCount(const QString& name) const override { return int(lists.value(known(name)).size()); }
  void addItem(const QString& name, const QString& t) override { lists[known(name)].append(t); }
  void clearItems(const QString& name) override { lists[known(name)].clear(); }
  void removeFirstItems(const QString& name, int count) override {
    QStringList& l = lists[known(name)];
    // The count is clamped to 0..size: 5 on a three-item list empties it, and a negative count
    // removes nothing.
    l.remove(0, qBound(0, count, int(l.size())));
  }
  // Only the name check happens, since no scroll position is kept.
  void scrollToLast(const QString& name) override { known(name); }
  bool checked(const QString& name) const override { return checks.value(known(name)); }
  void setChecked(const QString& name, bool on) override { checks[known(name)] = on; }
  int index(const QString& name) const override { return indexes.value(known(name), -1); }
  void setIndex(const QString& name, int i) override { indexes[known(name)] = i; }
  QDate date(const QString& name) const override { return dates.value(known(name)); }
  void setDate(const QString& name, const QDate& d) override { dates[known(name)] = d; }
  QTime time(const QString& name) const override { return times.value(known(name)); }
  void setTime(const QString& name, const QTime& t) override { times[known(name)] = t; }
  void setVisible(const QString& name, bool on) override { visible[known(name)] = on; }
  // Cells can be read and written at any row, whatever rowCount() reports.
  int rowCount(const QString& grid) const override { return rows.value(known(grid)); }
  QVariant cell(const QString& grid, int row, const QString& column) const override {
    return cells.value(cellKey(grid, row, column));
  }
  void setCell(const QString& grid, int row, const QString& column, const QVariant& v) override {
    cells[cellKey(grid, row, column)] = v;
  }
  // Captions skip the name check; a name with no caption returns itself.
  QString fieldCaption(const QString& name) const override { return captions.value(name, name); }

  // Names used that are no control, in order; each also failed the running test.
  mutable QStringList unknown;

  // Tests seed and inspect these hashes directly, which bypasses known().
  QHash<QString, QString> texts;
  QHash<QString, bool> enabled;
  QHash<QString, uint32_t> fills;
  QHash<QString, int> values;
  QHash<QString, QStringList> lists;
  QHash<QString, bool> checks;
  QHash<QString, int> indexes;
  QHash<QString, QDate> dates;
  QHash<QString, QTime> times;
  QHash<QString, bool> visible;
  QHash<QString, int> rows;
  QHash<QString, QVariant> cells;
  QHash<QString, QString> captions;  // field captions; the name where none

 private:
  bool anyName_ = false;
  // known() hands back the same reference, so it can wrap a key inline. QTest::qFail only records
  // the failure, so the access still goes ahead, and a repeated bad name is reported just once per
  // object.
  const QString& known(const QString& name) const {
    if (!anyName_ && !ui::windowFieldNames().contains(name) && !unknown.contains(name)) {
      unknown << name;
      QTest::qFail(qPrintable(QStringLiteral("no control named ") + name), __FILE__, __LINE__);
    }
    return name;
  }
  // Both the grid and "grid.column" must be known names. For example, "tableView_slave2", row 1,
  // "cxGridColumn7" checks "tableView_slave2" and "tableView_slave2.cxGridColumn7", then stores
  // under "tableView_slave2/1/cxGridColumn7".
  QString cellKey(const QString& grid, int row, const QString& column) const {
    known(grid);
    known(grid + QLatin1Char('.') + column);
    return grid + '/' + QString::number(row) + '/' + column;
  }
};

// Dialogs that record each call as a tagged line in `shown` (box:, dialog:, error:, ask:, open:,
// save:) instead of showing anything.
class RecordingDialogs final : public Dialogs {
 public:
  void messageBox(const QString& t) override { shown.push_back(QStringLiteral("box:") + t); }
  void messageDialog(const QString& t) override { shown.push_back(QStringLiteral("dialog:") + t); }
  void errorBox(const QString& t, const QString&) override { shown.push_back(QStringLiteral("error:") + t); }
  bool askYesNo(const QString& t) override {
    shown.push_back(QStringLiteral("ask:") + t);
    // Both kinds of question get the same answer, true unless a test sets `yes` to false.
    return yes;
  }
  bool askOkCancel(const QString& t) override {
    shown.push_back(QStringLiteral("ask:") + t);
    return yes;
  }
  QString openFile(const QString& t, const QString&, const QString&) override {
    shown.push_back(QStringLiteral("open:") + t);
    return takeFile();
  }
  QString saveFile(const QString& t, const QString&, const QString&) override {
    shown.push_back(QStringLiteral("save:") + t);
    return takeFile();
  }
  // With no answer queued the file dialog returns an empty string.
  QString takeFile() {
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
  }
  std::deque<QString> files;  // answers of the file dialogs, oldest first
  // Takes the oldest message, or "" when none is left.
  QString take() {
    if (shown.empty()) return {};
    QString s = shown.front();
    shown.pop_front();
    return s;
  }
  std::deque<QString> shown;
  bool yes = true;
};

}  // namespace gx::test

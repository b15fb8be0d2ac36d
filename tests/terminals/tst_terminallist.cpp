// The terminal list's grid operations on in-memory fields: what clearing
// keeps and empties, and that a row clear touches no other row.
#include <QTest>

#include "engine/commform.h"
#include "support/enginerig.h"
#include "terminals/tformope.h"
#include "ui/gridmodel.h"

using namespace gx;

namespace {

const QString kList = QStringLiteral("testview_congji2");

// Every column of the list as the window defines it, but the delete button.
QStringList valueColumns() {
  QStringList out;
  for (const ui::ColumnDef& c : ui::gridDef("testview_congji2")->columns)
    if (c.editor != ui::Editor::Button) out << QString::fromLatin1(c.name);
  return out;
}

bool isCheck(const QString& column) {
  for (const ui::ColumnDef& c : ui::gridDef("testview_congji2")->columns)
    if (column == QLatin1String(c.name)) return c.editor == ui::Editor::Check;
  return false;
}

// A full list: every cell of every record holds something.
void fillList(test::MemoryFields& f) {
  f.rows[kList] = 100;
  for (int row = 0; row < 100; ++row)
    for (const QString& c : valueColumns())
      f.setCell(kList, row, c, isCheck(c) ? QVariant(true) : QVariant(c + QString::number(row)));
  for (int row = 0; row < 100; ++row) f.setCell(kList, row, QStringLiteral("tvcol_seq"), row + 1);
}

bool rowIsFull(test::MemoryFields& f, int row) {
  for (const QString& c : valueColumns()) {
    const QVariant v = f.cell(kList, row, c);
    if (c == QLatin1String("tvcol_seq") ? v != QVariant(row + 1)
                                        : (isCheck(c) ? v != QVariant(true) : v != QVariant(c + QString::number(row))))
      return false;
  }
  return true;
}

// Only the number stays; text cells are empty text, check cells false.
bool rowIsCleared(test::MemoryFields& f, int row) {
  for (const QString& c : valueColumns()) {
    const QVariant v = f.cell(kList, row, c);
    if (c == QLatin1String("tvcol_seq")) {
      if (v != QVariant(row + 1)) return false;
    } else if (isCheck(c)) {
      if (v != QVariant(false)) return false;
    } else if (!v.isValid() || !v.toString().isEmpty()) {
      return false;
    }
  }
  return true;
}

}  // namespace

class TstTerminalList : public QObject {
  Q_OBJECT
 private slots:
  void clearListKeepsOnlyNumbers() {
    test::EngineRig rig;
    fillList(rig.fields);
    rig.form.commands().formope()->ClearTerminalList();
    for (int row = 0; row < 100; ++row) QVERIFY2(rowIsCleared(rig.fields, row), qPrintable(QString::number(row)));
    QVERIFY(rig.fields.unknown.isEmpty());
  }

  void clearRowTouchesOnlyThatRow_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("first") << 0;
    QTest::newRow("terminal 7") << 6;
    QTest::newRow("last") << 99;
  }
  void clearRowTouchesOnlyThatRow() {
    QFETCH(int, row);
    test::EngineRig rig;
    fillList(rig.fields);
    rig.form.commands().formope()->ClearTerminalListRow(row);
    for (int r = 0; r < 100; ++r)
      QVERIFY2(r == row ? rowIsCleared(rig.fields, r) : rowIsFull(rig.fields, r), qPrintable(QString::number(r)));
  }

  void clearRowOutsideTheListChangesNothing() {
    test::EngineRig rig;
    fillList(rig.fields);
    const auto before = rig.fields.cells;
    rig.form.commands().formope()->ClearTerminalListRow(-1);
    rig.form.commands().formope()->ClearTerminalListRow(100);
    QCOMPARE(rig.fields.cells, before);
  }
};

QTEST_GUILESS_MAIN(TstTerminalList)
#include "tst_terminallist.moc"

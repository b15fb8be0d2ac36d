// The terminal list on in-memory fields: what clearing keeps and empties,
// deleting a terminal (question, line sent, row emptied), and the current
// values read into the list.
#include <QTest>

#include "engine/commform.h"
#include "link/frame.h"
#include "records/currentvalue.h"
#include "support/enginerig.h"
#include "terminals/tformope.h"
#include "ui/gridmodel.h"

using namespace gx;

namespace {

// Key of the list in the in-memory fields; the helpers below look up the grid definition under the
// same name.
const QString kList = QStringLiteral("testview_congji2");

// Every column of the list as the window defines it, but the delete button.
QStringList valueColumns() {
  // Built from the grid definition on each call, so a column added to the window is filled and
  // checked by every test without editing them.
  QStringList out;
  for (const ui::ColumnDef& c : ui::gridDef("testview_congji2")->columns)
    if (c.editor != ui::Editor::Button) out << QString::fromLatin1(c.name);
  return out;
}

// A name missing from the definition counts as no check column, so its cell is compared as text.
bool isCheck(const QString& column) {
  for (const ui::ColumnDef& c : ui::gridDef("testview_congji2")->columns)
    if (column == QLatin1String(c.name)) return c.editor == ui::Editor::Check;
  return false;
}

// A full list: every cell of every record holds something.
void fillList(test::MemoryFields& f) {
  // The row count is set first, then every value column gets a cell: check columns hold true, the
  // others hold the column name followed by the row, so row 5 of tvcol_name0 holds "tvcol_name05".
  f.rows[kList] = 100;
  for (int row = 0; row < 100; ++row)
    for (const QString& c : valueColumns())
      f.setCell(kList, row, c, isCheck(c) ? QVariant(true) : QVariant(c + QString::number(row)));
  // Written last, so it overrides whatever the loop above put in tvcol_seq; row 6 ends up holding
  // 7, the number the delete cases expect for that row.
  for (int row = 0; row < 100; ++row) f.setCell(kList, row, QStringLiteral("tvcol_seq"), row + 1);
}

// Exact match against what fillList wrote, so any cell that was cleared or edited makes the row
// fail.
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

// The current-value table with terminal n's temperature and humidity at 4(n - 1).
QByteArray valueTable(const QList<std::pair<int, std::pair<int, int>>>& values) {
  // Starts zeroed, so any terminal not listed reads as 0 in both columns.
  QByteArray t(treg_currentvalue::kTableSize, 0);
  for (const auto& [n, v] : values) {
    const int at = 4 * (n - 1);
    // Each value is stored low byte first as 16 bits: -182 is 0xFF4A, so byte 0 gets 0x4A and byte
    // 1 gets 0xFF.
    t[at] = char(v.first & 0xFF);
    t[at + 1] = char((v.first >> 8) & 0xFF);
    t[at + 2] = char(v.second & 0xFF);
    t[at + 3] = char((v.second >> 8) & 0xFF);
  }
  return t;
}

// The two answers the gateway gives for a table: 256 bytes each, the second
// carrying the last 144 table bytes and then filler.
QByteArray firstAnswer(const QByteArray& table) { return buildFrame(cmd::CurrentValues, 0, table.left(256)); }
QByteArray secondAnswer(const QByteArray& table, char filler = char(0x7F)) {
  // Addressed 128, the same address the second request carries; the filler lies past terminal 100
  // and must not reach the list.
  return buildFrame(cmd::CurrentValues, 128, table.mid(256) + QByteArray(256 - 144, filler));
}

// The payload is 128 bytes of 0xFF, and the tests compare every byte sent against this.
QByteArray request(uint32_t address) { return buildFrame(cmd::CurrentValues, address, QByteArray(128, char(0xFF))); }

}  // namespace

// Each slot builds its own EngineRig, so no fields, port state or dialogs carry over from one test
// to the next.
class TstTerminalList : public QObject {
  Q_OBJECT
 private slots:
  void clearListKeepsOnlyNumbers() {
    test::EngineRig rig;
    fillList(rig.fields);
    rig.form.commands().formope()->ClearTerminalList();
    for (int row = 0; row < 100; ++row) QVERIFY2(rowIsCleared(rig.fields, row), qPrintable(QString::number(row)));
    // The clear must write only to fields the in-memory store knows about.
    QVERIFY(rig.fields.unknown.isEmpty());
  }

  void clearRowTouchesOnlyThatRow_data() {
    QTest::addColumn<int>("row");
    // Both ends and one inner row; row 6 holds the number 7 after fillList.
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
    // Comparing the whole cell map also catches a cell created outside the list, not only a
    // changed one.
    const auto before = rig.fields.cells;
    rig.form.commands().formope()->ClearTerminalListRow(-1);
    rig.form.commands().formope()->ClearTerminalListRow(100);
    QCOMPARE(rig.fields.cells, before);
  }

  // ---- deleting a terminal

  void deleteTerminal_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("number");  // the record's tvcol_seq cell
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("cleared");
    const QString ask = QStringLiteral("ask:Delete the selected device configuration?");
    const QString ok = QStringLiteral("box:    Success!   ");
    // The sent line is the terminal number followed by CR LF, and a yes is followed by the success
    // box.
    QTest::newRow("terminal 7, yes") << 6 << QVariant(7) << true << true << QByteArray("DELDEV=7\r\n")
                                     << QStringList{ask, ok} << true;
    // The record's position names the terminal, not what its cell shows.
    QTest::newRow("third record showing 42")
        << 2 << QVariant(42) << true << true << QByteArray("DELDEV=3\r\n") << QStringList{ask, ok} << true;
    QTest::newRow("last record") << 99 << QVariant(100) << true << true << QByteArray("DELDEV=100\r\n")
                                 << QStringList{ask, ok} << true;
    // On no, nothing is sent and the row keeps every value.
    QTest::newRow("no") << 6 << QVariant(7) << false << true << QByteArray()
                        << QStringList{ask, QStringLiteral("dialog:   Cancel the change!")} << false;
    // With the port closed, the question is still asked before the failure box.
    QTest::newRow("port closed") << 6 << QVariant(7) << true << false << QByteArray()
                                 << QStringList{ask, QStringLiteral("box:Com Port Open Failure")} << false;
    // An empty cell stops the deletion before any question, and so does a cell that was never set.
    QTest::newRow("empty number") << 6 << QVariant(QString()) << true << true << QByteArray()
                                  << QStringList{QStringLiteral("dialog:   no deviceno NO.!")} << false;
    QTest::newRow("number never set") << 6 << QVariant() << true << true << QByteArray()
                                      << QStringList{QStringLiteral("dialog:   no deviceno NO.!")} << false;
  }
  void deleteTerminal() {
    QFETCH(int, row);
    QFETCH(QVariant, number);
    QFETCH(bool, yes);
    QFETCH(bool, portOpen);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, shown);
    QFETCH(bool, cleared);
    test::EngineRig rig;
    if (portOpen) rig.openPort();
    fillList(rig.fields);
    // Set after fillList, so the snapshot below already holds this number.
    rig.fields.setCell(kList, row, QStringLiteral("tvcol_seq"), number);
    const auto before = rig.fields.cells;
    // The answer the rig's dialogs give to the question.
    rig.dialogs.yes = yes;

    rig.form.commands().formope()->DeleteTerminal(row);

    QCOMPARE(rig.takeSent(), sent);
    // A second take must be empty: at most one line goes out.
    QCOMPARE(rig.takeSent(), QByteArray());
    QCOMPARE(QStringList(rig.dialogs.shown.begin(), rig.dialogs.shown.end()), shown);
    for (int r = 0; r < 100; ++r) {
      if (r != row) {
        QVERIFY2(rowIsFull(rig.fields, r), qPrintable(QString::number(r)));
      } else if (cleared) {
        for (const QString& c : valueColumns())
          if (c != QLatin1String("tvcol_seq"))
            QVERIFY2(rig.fields.cell(kList, r, c) == (isCheck(c) ? QVariant(false) : QVariant(QString())),
                     qPrintable(c));
        // The number cell keeps what it held, even when the delete went through.
        QCOMPARE(rig.fields.cell(kList, r, QStringLiteral("tvcol_seq")), number);
      }
    }
    if (!cleared) QCOMPARE(rig.fields.cells, before);
  }

  // ---- current values

  void currentValuesFillBothColumns() {
    test::EngineRig rig;
    rig.openPort();
    fillList(rig.fields);
    const QByteArray table =
        valueTable({{1, {-182, 712}}, {2, {224, 447}}, {64, {-1, 0}}, {65, {0, 1000}}, {100, {-400, 5}}});
    auto* reader = rig.form.command<Slot::reg_currentvalue>();
    reader->ReadCurrentValues();
    QCOMPARE(rig.takeSent(), request(0));
    // Every button is disabled while the read runs.
    QVERIFY(rig.allButtonsEnabled(false));
    rig.line.inject(firstAnswer(table));
    // The second request goes out only once the first answer has come in.
    QCOMPARE(rig.takeSent(), request(128));
    // Nothing is shown before the whole table is there.
    QCOMPARE(rig.fields.cell(kList, 0, QStringLiteral("tvcol_temp")), QVariant(QStringLiteral("tvcol_temp0")));
    rig.line.inject(secondAnswer(table));
    // No third request follows the second answer.
    QCOMPARE(rig.takeSent(), QByteArray());

    // Raw values are tenths with trailing zeros dropped: -182 gives "-18.2", 1000 gives "100",
    // -400 gives "-40" and 5 gives "0.5". Row 2 is terminal 3, which is absent from the table, so
    // it reads "0".
    const QList<std::tuple<int, QString, QString>> expected = {
        {0, "-18.2", "71.2"}, {1, "22.4", "44.7"}, {2, "0", "0"},     {63, "-0.1", "0"},
        {64, "0", "100"},     {98, "0", "0"},      {99, "-40", "0.5"}};
    for (const auto& [row, t, h] : expected) {
      QCOMPARE(rig.fields.cell(kList, row, QStringLiteral("tvcol_temp")), QVariant(t));
      QCOMPARE(rig.fields.cell(kList, row, QStringLiteral("tvcol_humidity")), QVariant(h));
    }
    // Only the two current-value columns change.
    QCOMPARE(rig.fields.cell(kList, 5, QStringLiteral("tvcol_name0")), QVariant(QStringLiteral("tvcol_name05")));
    // A single completion box, and the buttons come back.
    QCOMPARE(rig.dialogs.take(), QStringLiteral("box:reg current value read complete!"));
    QVERIFY(rig.allButtonsEnabled(true));
    QVERIFY(!reader->running());
  }

  // An answer that cannot be used leaves the list as it was and says so,
  // rather than showing the previous read's bytes as current.
  void unusableAnswerShowsNothing_data() {
    QTest::addColumn<QList<int>>("broken");  // which answers: 1, 2
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    const QString one = QStringLiteral("box:   Failed: 1 of 2 answers were not usable!");
    QTest::newRow("first, bad check") << QList<int>{1} << "check" << one;
    QTest::newRow("second, bad check") << QList<int>{2} << "check" << one;
    QTest::newRow("first, too short") << QList<int>{1} << "short" << one;
    QTest::newRow("second, too short") << QList<int>{2} << "short" << one;
    QTest::newRow("both, bad check") << QList<int>{1, 2} << "check"
                                     << QStringLiteral("box:   Failed: 2 of 2 answers were not usable!");
  }
  void unusableAnswerShowsNothing() {
    QFETCH(QList<int>, broken);
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::EngineRig rig;
    rig.openPort();
    fillList(rig.fields);
    auto* reader = rig.form.command<Slot::reg_currentvalue>();
    // A first, good read.
    const QByteArray old = valueTable({{1, {11, 22}}, {70, {33, 44}}});
    reader->ReadCurrentValues();
    rig.line.inject(firstAnswer(old));
    rig.line.inject(secondAnswer(old));
    QCOMPARE(rig.dialogs.take(), QStringLiteral("box:reg current value read complete!"));
    const auto shownBefore = rig.fields.cells;

    const QByteArray next = valueTable({{1, {-50, 600}}, {70, {-60, 700}}});
    QByteArray answers[2] = {firstAnswer(next), secondAnswer(next)};
    for (int b : broken) {
      QByteArray& bad = answers[b - 1];
      if (how == QLatin1String("check")) {
        // Only the last byte of the frame changes, XORed with 0x55; the row name calls this a bad
        // check.
        bad[bad.size() - 1] = char(bad.back() ^ 0x55);
      } else {
        // A frame with the right address but only 100 data bytes instead of 256.
        bad = buildFrame(cmd::CurrentValues, 128 * (b - 1), next.mid(256 * (b - 1), 100));
      }
    }
    // Drops the bytes sent during the first read, so takeSent sees only the new requests.
    rig.line.written.clear();
    reader->ReadCurrentValues();
    QCOMPARE(rig.takeSent(), request(0));
    rig.line.inject(answers[0]);
    QCOMPARE(rig.takeSent(), request(128));  // the read moves on
    rig.line.inject(answers[1]);

    // Even when only the second answer is broken, the good first answer is not shown: the whole
    // table or nothing.
    QCOMPARE(rig.fields.cells, shownBefore);
    QCOMPARE(rig.dialogs.take(), message);
    // Exactly one message is shown for the failed read.
    QCOMPARE(rig.dialogs.take(), QString());
    QVERIFY(rig.allButtonsEnabled(true));
  }

  // A frame for another address is no answer: passed over, the read waits
  // for its own answer and shows the values it brings.
  void currentValuesPassOverAnotherAddress() {
    test::EngineRig rig;
    rig.openPort();
    fillList(rig.fields);
    auto* reader = rig.form.command<Slot::reg_currentvalue>();
    const QByteArray values = valueTable({{1, {-50, 600}}});
    reader->ReadCurrentValues();
    QCOMPARE(rig.takeSent(), request(0));
    // Address 0x200 is not the 0 that was asked for, so no next request goes out and the reader
    // keeps waiting.
    rig.line.inject(buildFrame(cmd::CurrentValues, 0x200, values.left(256)));
    QCOMPARE(rig.takeSent(), QByteArray());
    QVERIFY(reader->awaiting());
    rig.line.inject(firstAnswer(values));
    QCOMPARE(rig.takeSent(), request(128));
    rig.line.inject(secondAnswer(values));
    QCOMPARE(rig.dialogs.take(), QStringLiteral("box:reg current value read complete!"));
    // -50 in tenths reads "-5".
    QCOMPARE(rig.fields.cell(kList, 0, QStringLiteral("tvcol_temp")), QVariant(QStringLiteral("-5")));
  }

  void currentValuesTimeoutAndClosedPort() {
    test::EngineRig rig;
    fillList(rig.fields);
    const auto before = rig.fields.cells;
    auto* reader = rig.form.command<Slot::reg_currentvalue>();
    reader->ReadCurrentValues();
    // With the port closed, the box is shown, nothing is sent and the reader never starts.
    QCOMPARE(rig.dialogs.take(), QStringLiteral("box:Com Port Open Failure"));
    QCOMPARE(rig.takeSent(), QByteArray());
    QVERIFY(!reader->running());

    rig.openPort();
    reader->ReadCurrentValues();
    QCOMPARE(rig.takeSent(), request(0));
    // Moving the rig's clock 2100 ms past the request brings up the time-out box without any
    // answer.
    rig.clock.advanceMs(2100);
    QCOMPARE(rig.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QCOMPARE(rig.takeSent(), QByteArray());  // no second request after a time-out
    // The time-out leaves every cell as it was.
    QCOMPARE(rig.fields.cells, before);
    QVERIFY(rig.allButtonsEnabled(true));
    QVERIFY(!reader->running());
  }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TstTerminalList)
#include "tst_terminallist.moc"

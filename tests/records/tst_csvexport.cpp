// The CSV export: the bytes of a grid, and the command around them (the
// no-record check, the proposed name and folder, the atomic write).
#include <sys/resource.h>

#include <QtTest>
#include <csignal>

#include "base/captionset.h"
#include "records/csvexport.h"
#include "records/recordslot.h"
#include "support/hex.h"
#include "support/memoryfields.h"

using gx::CsvExport;
using gx::records::kAlarmGrid;
using gx::records::kHistoryGrid;
using gx::test::MemoryFields;
using gx::test::RecordingDialogs;

namespace {

// Grid name under which MemoryFields holds the alarm cells, each addressed by grid, row and column
// name.
const QString kAlarm = QStringLiteral("cxgrdtb_AlarmRecord");
// Marks a cell that setCell never touched, which is distinct from an empty string, a cell written
// empty.
const QString kNull = QStringLiteral("<null>");

// A row as ten cells in file order; "<null>" for a cell never written.
using Row = QStringList;

// The alarm grid cut down to the given rows; the record column numbered as
// the window numbers it, the other cells as given.
void fillAlarmGrid(MemoryFields& f, const QList<Row>& rows) {
  // All cells of every grid are cleared first, so calling this again on a Rig replaces its preset
  // rows.
  f.cells.clear();
  f.rows[kAlarm] = int(rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    // Element 0 of each Row is ignored, and h_no_a gets r + 1, so the first row is record 1.
    f.setCell(kAlarm, r, QStringLiteral("h_no_a"), QString::number(r + 1));
    // Row elements 1 to 9 go to kAlarmGrid.columns[0] to [8]. A <null> element is skipped, leaving
    // that cell unwritten.
    for (int c = 1; c < 10; ++c)
      if (rows[r][c] != kNull) f.setCell(kAlarm, r, QLatin1String(kAlarmGrid.columns[size_t(c - 1)]), rows[r][c]);
  }
}

Row row(const char* cells) {
  // A leading '|' makes element 0 empty, and short rows are padded with <null> to ten elements.
  // row("") is one empty string followed by nine <null>.
  Row r = QString::fromUtf8(cells).split(QLatin1Char('|'));
  while (r.size() < 10) r << kNull;
  return r;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  // "<missing>" makes a comparison fail visibly when the file was never written.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Wires MemoryFields, RecordingDialogs, Captions and two folders under a temporary base. The alarm
// grid is preset with one full row and one row holding only a dash.
struct Rig {
  explicit Rig(const QString& base, gx::Lang lang = gx::Lang::English)
      : folders{base + QStringLiteral("/program/historycsv"), base + QStringLiteral("/user/historycsv")} {
    captions.setLang(lang);
    fillAlarmGrid(fields, {row("|7|25/12/30 3:12:40|ON|4|21|1|3.2|-8.5|70.2"), row("|-")});
  }
  // The fixed clock, 2024-05-07 09:03:05, makes the proposed file name predictable.
  CsvExport make() {
    return CsvExport(
        fields, dialogs, captions, [] { return QDateTime(QDate(2024, 5, 7), QTime(9, 3, 5)); }, folders);
  }
  MemoryFields fields;
  RecordingDialogs dialogs;
  gx::Captions captions;
  gx::AppFolders folders;
};

}  // namespace

class TstCsvExport : public QObject {
  Q_OBJECT
 private slots:
  void bytesOfGrid_data() {
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QByteArray>("expected");
    // With no cell written, a row is just its number and one comma: "1,".
    QTest::newRow("never read: position and one comma") << QList<Row>{row(""), row("")} << QByteArray("1,\r\n2,\r\n");
    QTest::newRow("full row: ten fields, each with its comma")
        << QList<Row>{row("|316|24/5/7 9:3:5|ON|4.1|23|3|3.6|25.3|50.9")}
        << QByteArray("1,316,24/5/7 9:3:5,ON,4.1,23,3,3.6,25.3,50.9,\r\n");
    QTest::newRow("empty slot never cleared: only the dash") << QList<Row>{row("|-")} << QByteArray("1,-,\r\n");
    // The ten pipes give eleven elements, and elements 1 to 9 are written as empty strings.
    // Written-but-empty cells each still add a comma: "1," plus nine more makes ten commas.
    QTest::newRow("cleared row: ten commas") << QList<Row>{row("||||||||||")} << QByteArray("1,,,,,,,,,,\r\n");
    QTest::newRow("empty slot after clearing: dash among ten commas")
        << QList<Row>{row("|-|||||||||")} << QByteArray("1,-,,,,,,,,,\r\n");
    // Column 1 is unwritten, so the later written cells are dropped and the row is only "1,".
    QTest::newRow("data without a record number is left out")
        << QList<Row>{row("|<null>|24/5/7 9:3:5|ON")} << QByteArray("1,\r\n");
    // Unwritten cells among written ones vanish together with their commas, leaving 12, OFF and
    // -4.5.
    QTest::newRow("cells without value drop out with their comma")
        << QList<Row>{row("|12|<null>|OFF|<null>|<null>|<null>|<null>|-4.5")} << QByteArray("1,12,OFF,-4.5,\r\n");
    // Rows keep their order and their numbers 1 to 3, whatever each row holds.
    QTest::newRow("mixed rows in row order")
        << QList<Row>{row("|0|24/1/1 0:0:0|OFF|.0|0|1|.0|0|0"), row(""), row("||||||||||")}
        << QByteArray("1,0,24/1/1 0:0:0,OFF,.0,0,1,.0,0,0,\r\n2,\r\n3,,,,,,,,,,\r\n");
  }
  void bytesOfGrid() {
    QFETCH(QList<Row>, rows);
    QFETCH(QByteArray, expected);
    MemoryFields f;
    fillAlarmGrid(f, rows);
    QCOMPARE(gx::records::csvBytes(f, kAlarmGrid), expected);
  }

  // A slot read on a PC with a decimal comma: the file still has ten fields
  // per row, temperatures and humidities with the point.
  void decimalCommaLocaleKeepsTheColumns() {
    QByteArray slot = gx::test::hx("2A 00 00 00 03 18 05 07 09 03 05 14 29 A4 4F FF FD 01");  // -17.7, 50.9
    // The slot is padded with zero bytes to the full kSlotSize that DecodeSlot reads.
    slot.resize(gx::records::kSlotSize, 0);
    // The German locale uses a decimal comma. It is set before decoding and writing, and restored
    // before QCOMPARE, which returns early on mismatch and would otherwise leave the locale set.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const gx::records::SlotTexts texts = gx::records::DecodeSlot(reinterpret_cast<const uint8_t*>(slot.constData()));
    MemoryFields f;
    // The empty string stands in for row element 0, followed by the decoded texts in column order.
    Row cells{QString()};
    for (const QString& t : texts.text) cells << t;
    fillAlarmGrid(f, {cells});
    const QByteArray bytes = gx::records::csvBytes(f, kAlarmGrid);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(bytes, QByteArray("1,42,24/5/7 9:3:5,ON,4.1,20,3,3.6,-17.7,50.9,\r\n"));
  }

  // The history grid has its own columns; a value in an alarm column does not leak into it.
  void historyReadsItsOwnColumns() {
    MemoryFields f;
    const QString h = QStringLiteral("cxgrdtb_HistryRecord");
    // Both grids have two rows, so either grid could supply output.
    f.rows[h] = 2;
    f.rows[kAlarm] = 2;
    for (int r = 0; r < 2; ++r) f.setCell(h, r, QStringLiteral("history_no"), QString::number(r + 1));
    const QList<std::pair<const char*, const char*>> cells = {
        {"history_seq", "5"},       {"history_time", "24/5/7 9:3:5"},
        {"history_onoff", "ON"},    {"history_BatVal", "4.1"},
        {"history_gsm", "23"},      {"history_id", "3"},
        {"history_BatVal2", "3.6"}, {"history_Temp", "-50"},
        {"history_Humi", "50.9"}};
    for (auto [c, v] : cells) f.setCell(h, 1, QLatin1String(c), QLatin1String(v));
    // A value placed in the alarm grid only must not appear in the history export.
    f.setCell(kAlarm, 0, QStringLiteral("his_serial_a"), QStringLiteral("9"));
    // History row 1 has only its number, giving "1,". Row 2 has all nine cells.
    QCOMPARE(gx::records::csvBytes(f, kHistoryGrid),
             QByteArray("1,\r\n2,5,24/5/7 9:3:5,ON,4.1,23,3,3.6,-50,50.9,\r\n"));
  }

  void exportProposesStampedNameInFolder() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    const QString target = tmp.path() + QStringLiteral("/chosen");
    r.dialogs.files.push_back(target);
    CsvExport e = r.make();
    e.ExportAlarmCsv();
    // RecordingDialogs logs each call as "kind:text", and take() pops the oldest entry. The save
    // title is the caption plus the program folder in native form.
    QCOMPARE(r.dialogs.take(), QStringLiteral("save:Export CSV - ") + QDir::toNativeSeparators(r.folders.program));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:save complete"));
    QVERIFY(r.dialogs.shown.empty());
    // Where the file went stays in sight after the box.
    QCOMPARE(r.fields.text(QStringLiteral("rzstspn3")),
             QStringLiteral("save complete: ") + QDir::toNativeSeparators(target));
    QVERIFY(QFileInfo(r.folders.program).isDir());  // made with its parents
    QCOMPARE(readAll(target), QByteArray("1,7,25/12/30 3:12:40,ON,4,21,1,3.2,-8.5,70.2,\r\n2,-,\r\n"));
    // The proposed name is the grid's prefix, "_CSV", the date as yyyy-MM-dd, '_', the time with
    // dashes, then ".csv".
    QCOMPARE(gx::records::proposedName(kAlarmGrid, QDateTime(QDate(2024, 5, 7), QTime(9, 3, 5))),
             QStringLiteral("AlarmRecord_CSV2024-05-07_09-03-05.csv"));
    QCOMPARE(gx::records::proposedName(kHistoryGrid, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))),
             QStringLiteral("hisinf_CSV2024-12-31_23-59-58.csv"));
  }

  // The folder and name the dialog starts with.
  void dialogStartsAtProposedPath() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    // A Dialogs stub that records the start path and filter handed to saveFile and returns empty,
    // so nothing is saved afterwards.
    struct Asking final : gx::Dialogs {
      void messageBox(const QString&) override {}
      void messageDialog(const QString&) override {}
      void errorBox(const QString&, const QString&) override {}
      bool askYesNo(const QString&) override { return false; }
      bool askOkCancel(const QString&) override { return false; }
      QString openFile(const QString&, const QString&, const QString&) override { return {}; }
      QString saveFile(const QString&, const QString& f, const QString& filter) override {
        folder = f;
        this->filter = filter;
        return {};
      }
      // filter starts as "unset", so if saveFile is never reached the comparison fails.
      QString folder, filter = QStringLiteral("unset");
    } asking;
    CsvExport(
        r.fields, asking, r.captions, [] { return QDateTime(QDate(2024, 5, 7), QTime(9, 3, 5)); }, r.folders)
        .ExportAlarmCsv();
    // The start path joins the program folder and the proposed name with '/', not native
    // separators.
    QCOMPARE(asking.folder, r.folders.program + QStringLiteral("/AlarmRecord_CSV2024-05-07_09-03-05.csv"));
    // CSV files first, and every file for a name of the user's own.
    QCOMPARE(asking.filter, QStringLiteral("CSV (*.csv);;ALL (*)"));
  }

  void nothingReadSaysNoRecord_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("message");
    // The padding spaces are part of the expected message and are compared exactly.
    QTest::newRow("English") << false << "dialog:     no record       ";
    QTest::newRow("Chinese") << true << "dialog:   无记录    ";
  }
  void nothingReadSaysNoRecord() {
    QFETCH(bool, chinese);
    const gx::Lang lang = chinese ? gx::Lang::Chinese : gx::Lang::English;
    QFETCH(QString, message);
    QTemporaryDir tmp;
    Rig r(tmp.path(), lang);
    fillAlarmGrid(r.fields, {row(""), row("|5")});  // only the first row decides
    r.dialogs.files.push_back(tmp.path() + QStringLiteral("/never"));
    // Only the no-record dialog appears: no save dialog, no file, and no folder created.
    r.make().ExportAlarmCsv();
    QCOMPARE(r.dialogs.take(), message);
    QVERIFY(r.dialogs.shown.empty());
    QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/never")));
    QVERIFY(!QFileInfo::exists(r.folders.program));
  }

  void cancelWritesNothing() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    // With no answer queued in dialogs.files, the export goes no further than the save dialog.
    r.make().ExportAlarmCsv();
    QVERIFY(r.dialogs.take().startsWith(QStringLiteral("save:")));
    QVERIFY(r.dialogs.shown.empty());
    QVERIFY(QDir(r.folders.program).entryList(QDir::Files).isEmpty());
  }

  void fallsBackToUserFolder_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << false << "save:Export CSV - ";
    QTest::newRow("Chinese") << true << "save:导出CSV - ";
  }
  void fallsBackToUserFolder() {
    QFETCH(bool, chinese);
    const gx::Lang lang = chinese ? gx::Lang::Chinese : gx::Lang::English;
    QFETCH(QString, title);
    // A plain file where the program's folder should be: no one can create
    // historycsv under it, not even the superuser.
    QTemporaryDir tmp;
    Rig r(tmp.path(), lang);
    // A plain file named program stops historycsv being made beneath it, so the dialog opens in
    // the user folder.
    QFile block(tmp.path() + QStringLiteral("/program"));
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    r.dialogs.files.push_back(r.folders.user + QStringLiteral("/mine.csv"));
    r.make().ExportAlarmCsv();
    QCOMPARE(r.dialogs.take(), title + QDir::toNativeSeparators(r.folders.user));
    // The completion box still follows a save into the fallback folder.
    QVERIFY(r.dialogs.take().startsWith(QStringLiteral("box:")));
    QVERIFY(QFileInfo::exists(r.folders.user + QStringLiteral("/mine.csv")));
  }

  void failedWriteKeepsEarlierFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("disk refuses the bytes") << "size limit";
    QTest::newRow("target is a folder") << "folder";
  }
  void failedWriteKeepsEarlierFile() {
    QFETCH(QString, how);
    QTemporaryDir tmp;
    Rig r(tmp.path());
    // Enough rows that the file outgrows the limit below.
    QList<Row> rows;
    // Each row writes about 48 bytes, so 40 rows come to nearly 1.9 KB, far past the 256-byte
    // limit.
    for (int i = 0; i < 40; ++i) rows << row("|7|25/12/30 3:12:40|ON|4|21|1|3.2|-8.5|70.2");
    fillAlarmGrid(r.fields, rows);
    const QString target = tmp.path() + QStringLiteral("/out/records.csv");
    // The export must leave this earlier content untouched.
    const QByteArray earlier = "1,old,\r\n";
    QDir().mkpath(tmp.path() + QStringLiteral("/out"));
    if (how == QLatin1String("folder")) {
      // The target path is a folder with an entry in it, so no file can take its place.
      QDir().mkpath(target + QStringLiteral("/inside"));
    } else {
      QFile f(target);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(earlier);
    }
    r.dialogs.files.push_back(target);

    // A file size limit makes every write beyond it fail, as a full disk would.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // With SIGXFSZ ignored, a write beyond the size limit fails with an error instead of ending
    // the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (how == QLatin1String("size limit")) {
      rlimit small = before;
      // The earlier file, at 8 bytes, is already written and lies under the 256-byte soft limit.
      small.rlim_cur = 256;
      QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    r.make().ExportAlarmCsv();
    // The limit and the signal handler are restored right after the export, before any check can
    // return early.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(r.dialogs.take().startsWith(QStringLiteral("save:")));
    const QString msg = r.dialogs.take();
    // The error quotes the native target path and appends the system's reason after ": ".
    QVERIFY2(msg.startsWith(QStringLiteral("error:The records could not be saved to \"") +
                            QDir::toNativeSeparators(target) + QStringLiteral("\": ")),
             qPrintable(msg));
    QVERIFY(msg.endsWith(QStringLiteral(". An existing file of that name is unchanged.")));
    QVERIFY2(r.dialogs.shown.empty(), "no success message after a failure");
    if (how == QLatin1String("folder")) {
      QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    } else {
      QCOMPARE(readAll(target), earlier);
      // No half-written file left beside it.
      QCOMPARE(QDir(tmp.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden),
               QStringList{QStringLiteral("records.csv")});
    }
  }
};

QTEST_GUILESS_MAIN(TstCsvExport)
#include "tst_csvexport.moc"

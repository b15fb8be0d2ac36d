// The terminal profile: its writer against a hand-written file, loading back,
// letter case, and every kind of file that must change nothing, through the
// save and load commands with their dialogs.
#include <sys/resource.h>

#include <QtTest>
#include <csignal>

#include "base/captionset.h"
#include "base/codepage.h"
#include "profiles/profilecommands.h"
#include "profiles/terminalprofile.h"
#include "profiles/xmldoc.h"
#include "support/filedialogs.h"
#include "support/memoryfields.h"
#include "terminals/kx2.h"

using gx::txmlc;
using gx::test::FileDialogs;
using gx::test::MemoryFields;
using gx::test::readAll;
using gx::test::writeFile;

namespace {

// Names of the terminal grid and of the combo box that holds the terminal number index.
const QString kGrid = QStringLiteral("tableView_slave2");
const QString kNumber = QStringLiteral("RzComboBox1");

QString fixture(const char* name) { return QStringLiteral(PROFILE_FIXTURES "/") + QLatin1String(name); }

// The grid gets two rows here. The reset callback only counts, because terminal loads are expected
// never to reset the gateway pages.
struct Rig {
  explicit Rig(const QString& base, gx::Lang lang = gx::Lang::English)
      : folders{base + QStringLiteral("/program/config"), base + QStringLiteral("/user/config")} {
    captions.setLang(lang);
    fields.rows[kGrid] = 2;
  }
  txmlc make() {
    return txmlc(
        fields, dialogs, captions, [] { return QDateTime(QDate(2024, 5, 7), QTime(9, 3, 5)); },
        [this](gx::FieldAccess&) { ++resets; }, folders);
  }
  // Sets the dialog answer, then runs LoadTerminalProfile on a fresh txmlc.
  void load(const QString& path) {
    dialogs.answer = path;
    make().LoadTerminalProfile();
  }
  MemoryFields fields;
  FileDialogs dialogs;
  gx::Captions captions;
  gx::profiles::ProfileFolders folders;
  int resets = 0;
};

// The page as the golden file describes it.
struct Page {
  int number;  // index of RzComboBox1
  // name, max, min, high, low, high SMS, low SMS, recovery SMS, recovery enable; rows 0 and 1
  std::array<std::array<QVariant, 9>, 2> rows;
};

// These columns follow the same order as the nine values in a row of Page.
const char* const kColumns[9] = {"cxGridColumn2",  "tableView_slave2Column1", "tableView_slave2Column2",
                                 "cxGridColumn6",  "cxGridColumn7",           "cxGridColumn12",
                                 "cxGridColumn13", "cxGridColumn14",          "tableView_slave2Column3"};

// The texts include &, quotes, angle brackets and Chinese, which exercise escaping and the
// codepage. Row 1 has an empty recovery SMS and its flag off.
Page goldenPage() {
  return {
      6,
      {{{QStringLiteral("温度"), QStringLiteral("80"), QStringLiteral("-40"), QStringLiteral("30.5"),
         QStringLiteral("-5"), QStringLiteral("Hot & \"bright\""), QStringLiteral("cold"), QStringLiteral("ok"), true},
        {QStringLiteral("Humidity <in>"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("90"),
         QStringLiteral("10"), QStringLiteral("湿度过高"), QStringLiteral("dry"), QString(), false}}}};
}

// Sets the combo index and all 18 cells, 2 rows by 9 columns.
void showPage(MemoryFields& f, const Page& p) {
  f.setIndex(kNumber, p.number);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 9; ++c) f.setCell(kGrid, r, QLatin1String(kColumns[c]), p.rows[size_t(r)][size_t(c)]);
}

// Compares every cell. On a failure it prints the row, the column and the actual value.
void expectPage(const MemoryFields& f, const Page& p) {
  QCOMPARE(f.index(kNumber), p.number);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 9; ++c)
      QVERIFY2(
          f.cell(kGrid, r, QLatin1String(kColumns[c])) == p.rows[size_t(r)][size_t(c)],
          qPrintable(QStringLiteral("row %1 %2: %3")
                         .arg(r)
                         .arg(QLatin1String(kColumns[c]), f.cell(kGrid, r, QLatin1String(kColumns[c])).toString())));
}

// What a load may change, to prove that it changed nothing.
struct Snapshot {
  // The three maps are copied by value. The defaulted == then compares them entry for entry, so an
  // added or removed key also counts as a change.
  QHash<QString, QVariant> cells;
  QHash<QString, int> indexes;
  QHash<QString, QString> texts;
  explicit Snapshot(const MemoryFields& f) : cells(f.cells), indexes(f.indexes), texts(f.texts) {}
  bool operator==(const Snapshot&) const = default;
};

}  // namespace

class TstTerminalProfile : public QObject {
  Q_OBJECT
 private slots:
  // The comparison is byte for byte, so escaping, indentation, line ends and encoding must all
  // match the fixture exactly.
  void writerMatchesGoldenFile() {
    MemoryFields f;
    f.rows[kGrid] = 2;
    showPage(f, goldenPage());
    QCOMPARE(gx::xml::write(gx::profiles::BuildTerminalProfile(f)), readAll(fixture("golden_terminal.xml")));
  }

  // Cells that never got a value are written as empty text, flags as "0".
  void unsetCellsWriteEmpty() {
    MemoryFields f;
    f.rows[kGrid] = 2;
    const QByteArray bytes = gx::xml::write(gx::profiles::BuildTerminalProfile(f));
    // An unset combo index is written as -1, and an unset text cell as a self-closed empty
    // element.
    QVERIFY(bytes.contains("<dev_mode>-1</dev_mode>\r\n        <name0/>\r\n"));
    QVERIFY(bytes.contains("<att10>0</att10>\r\n        <att20>0</att20>\r\n"));
  }

  // Differences in letter case, LF line ends and element order must load to the same page as the
  // golden file.
  void goldenAndOtherCaseLoad_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("golden") << fixture("golden_terminal.xml");
    QTest::newRow("other letter case, LF, other order") << fixture("terminal_other_case.xml");
  }
  void goldenAndOtherCaseLoad() {
    QFETCH(QString, file);
    QTemporaryDir tmp;
    Rig r(tmp.path());
    // The preset flag is true and the file says 0, so the load must actually clear the flag rather
    // than skip it.
    r.fields.setCell(kGrid, 1, QStringLiteral("tableView_slave2Column3"), true);  // the file says 0
    r.load(file);
    QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:load complete")});
    expectPage(r.fields, goldenPage());
    QCOMPARE(r.resets, 0);  // the gateway pages are no business of this file
  }

  void saveProposesNameAndLoadsBack() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    showPage(r.fields, goldenPage());
    const QString target = tmp.path() + QStringLiteral("/kx.xml");
    r.dialogs.answer = target;
    r.make().SaveTerminalProfile();
    QCOMPARE(r.dialogs.asked.size(), 1);
    // This name uses a two-digit year: "Registermode__" plus yyMMddhhmmss gives 240507090305. The
    // gateway name uses a four-digit year.
    QCOMPARE(r.dialogs.asked[0].folder, r.folders.program + QStringLiteral("/Registermode__240507090305.xml"));
    QCOMPARE(r.dialogs.asked[0].title,
             QStringLiteral("Export KX-TH setting as XML - ") + QDir::toNativeSeparators(r.folders.program));
    QCOMPARE(r.dialogs.asked[0].filter, QStringLiteral("XML (*.xml);;ALL (*.*)"));
    QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:register_config save complete")});
    // The saved file must be byte for byte the golden file.
    QCOMPARE(readAll(target), readAll(fixture("golden_terminal.xml")));

    // A fresh rig on the same base folder. Its load dialog opens in the program folder, which the
    // save created.
    Rig back(tmp.path());
    back.load(target);
    QCOMPARE(back.dialogs.asked[0].title,
             QStringLiteral("Load KX-TH setting - ") + QDir::toNativeSeparators(r.folders.program));
    expectPage(back.fields, goldenPage());
  }

  // A terminal read on a PC with a decimal comma is saved with the point and
  // loads back as it was shown.
  void decimalCommaPcSavesThePoint() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    gx::kx2::Record record;
    record.fill(0);
    // Each value is stored little-endian in two bytes from byte 2 on. 355 is 0x0163, so byte 2
    // holds 0x63 and byte 3 holds 0x01, and it is shown as 35.5.
    const int16_t limits[4] = {355, 900, -125, -5};  // high 0, high 1, low 0, low 1
    for (int k = 0; k < 4; ++k) {
      record[size_t(2 + 2 * k)] = uint8_t(limits[k] & 0xFF);
      record[size_t(3 + 2 * k)] = uint8_t((limits[k] >> 8) & 0xFF);
    }
    // The German locale uses a decimal comma. It is set before the record is shown, so the page is
    // filled under that locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    r.fields.setIndex(kNumber, 21);
    gx::kx2::ShowRecordOnPage(r.fields, record);
    const QString target = tmp.path() + QStringLiteral("/kx.xml");
    r.dialogs.answer = target;
    r.make().SaveTerminalProfile();
    Rig back(tmp.path());
    back.load(target);
    // The C locale is restored before the checks, so a failing check cannot leave German in force
    // for later tests.
    QLocale::setDefault(QLocale::c());
    const QByteArray bytes = readAll(target);
    for (const char* element :
         {"<hlim0>35.5</hlim0>", "<hlim1>90</hlim1>", "<llim0>-12.5</llim0>", "<llim1>-0.5</llim1>"})
      QVERIFY2(bytes.contains(element), element);
    QCOMPARE(back.dialogs.shown, QStringList{QStringLiteral("box:load complete")});
    QCOMPARE(back.fields.cell(kGrid, 0, QStringLiteral("cxGridColumn6")), QVariant(QStringLiteral("35.5")));
    QCOMPARE(back.fields.cell(kGrid, 1, QStringLiteral("cxGridColumn7")), QVariant(QStringLiteral("-0.5")));
  }

  // Files that earlier versions saved on such a PC carry "35,5": they load,
  // as the point form, which the next save keeps.
  void decimalCommaFilesLoad() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    const QString file = tmp.path() + QStringLiteral("/old.xml");
    // An old file with comma decimals, one comma per value.
    writeFile(file,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MyRoot>\r\n    <Registermode_>\r\n"
              "        <name0>Greenhouse</name0>\r\n        <max0>80</max0>\r\n        <hlim0>35,5</hlim0>\r\n"
              "        <hlim1>90</hlim1>\r\n        <llim0>-12,5</llim0>\r\n        <llim1>-0,5</llim1>\r\n"
              "    </Registermode_>\r\n</MyRoot>\r\n");
    r.load(file);
    QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:load complete")});
    const struct {
      int row;
      const char* column;
      const char* text;
    } expected[] = {{0, "cxGridColumn2", "Greenhouse"}, {0, "tableView_slave2Column1", "80"},
                    {0, "cxGridColumn6", "35.5"},       {1, "cxGridColumn6", "90"},
                    {0, "cxGridColumn7", "-12.5"},      {1, "cxGridColumn7", "-0.5"}};
    for (const auto& e : expected)
      QCOMPARE(r.fields.cell(kGrid, e.row, QLatin1String(e.column)), QVariant(QString::fromLatin1(e.text)));
    // Rebuilding from the loaded fields writes the point form, so the next save keeps it.
    QVERIFY(gx::xml::write(gx::profiles::BuildTerminalProfile(r.fields)).contains("<hlim0>35.5</hlim0>"));
  }

  void saveCancelledWritesNothing() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    r.make().SaveTerminalProfile();
    QVERIFY(r.dialogs.shown.isEmpty());
    QVERIFY(QDir(r.folders.program).entryList(QDir::Files).isEmpty());
  }

  // A failed write (here a file size limit, as a full disk) says so and
  // keeps the earlier file whole.
  void failedSaveKeepsOldFile() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    showPage(r.fields, goldenPage());
    QVERIFY(QDir().mkpath(r.folders.program));
    const QString target = r.folders.program + QStringLiteral("/kx.xml");
    // The old file is 3 bytes, well under the 256-byte limit, so only the new write is refused.
    writeFile(target, "old");
    r.dialogs.answer = target;
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 256;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    r.make().SaveTerminalProfile();
    // Restored before the checks so an early failure cannot leave the limit on.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(r.dialogs.shown.size(), 1);
    QVERIFY2(r.dialogs.shown[0].startsWith(QStringLiteral("error:The profile could not be saved to ")),
             qPrintable(r.dialogs.shown[0]));
    QCOMPARE(readAll(target), QByteArray("old"));
    // Hidden files are listed too, so a leftover hidden temporary file beside kx.xml would also
    // fail the check.
    QCOMPARE(QDir(r.folders.program).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kx.xml")});
  }

  // Only "1", also with blanks around it, turns the flag on. "2", "0", an empty element and a
  // missing element all leave it off.
  void flagValues_data() {
    QTest::addColumn<QByteArray>("att10");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QByteArray("<att10>1</att10>") << true;
    QTest::newRow("1 with blanks") << QByteArray("<att10> 1 </att10>") << true;
    QTest::newRow("2") << QByteArray("<att10>2</att10>") << false;
    QTest::newRow("0") << QByteArray("<att10>0</att10>") << false;
    QTest::newRow("empty") << QByteArray("<att10/>") << false;
    QTest::newRow("missing") << QByteArray() << false;
  }
  void flagValues() {
    QFETCH(QByteArray, att10);
    QFETCH(bool, on);
    QTemporaryDir tmp;
    Rig r(tmp.path());
    // The flag is preset to the opposite of the expected value, so each row proves the load wrote
    // it.
    r.fields.setCell(kGrid, 0, QStringLiteral("tableView_slave2Column3"), !on);
    const QString file = tmp.path() + QStringLiteral("/f.xml");
    writeFile(file, "<MyRoot><Registermode_><dev_mode>2</dev_mode>" + att10 + "</Registermode_></MyRoot>");
    r.load(file);
    QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:load complete")});
    QCOMPARE(r.fields.cell(kGrid, 0, QStringLiteral("tableView_slave2Column3")), QVariant(on));
    // dev_mode 2 is applied directly as combo index 2.
    QCOMPARE(r.fields.index(kNumber), 2);
  }

  // An empty terminal settings element is a terminal profile with every key
  // missing: terminal 1, empty texts, both flags off.
  void emptySettingsLoadsDefaults() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    showPage(r.fields, goldenPage());
    const QString file = tmp.path() + QStringLiteral("/f.xml");
    writeFile(file, "<MyRoot><Registermode_/></MyRoot>");
    r.load(file);
    QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:load complete")});
    // Index 0 stands for terminal 1. The first eight columns are empty strings and the flag is
    // false.
    Page empty{0, {}};
    for (auto& row : empty.rows) {
      for (int c = 0; c < 8; ++c) row[size_t(c)] = QString();
      row[8] = false;
    }
    expectPage(r.fields, empty);
  }

  // Files that cannot be a terminal profile, or hold a value that cannot be
  // applied, are refused before anything changes.
  void refusedFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: use the fixture
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("why");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MyRoot>\r\n    <Registermode_>\r\n";
    const QByteArray tail = "    </Registermode_>\r\n</MyRoot>\r\n";
    // "line " only checks that some line number is reported.
    QTest::newRow("cut off") << QByteArray() << "broken_cut.xml"
                             << "line ";
    QTest::newRow("mismatched tags") << QByteArray() << "broken_mismatch.xml"
                                     << "line ";
    QTest::newRow("no settings element") << QByteArray() << "no_settings.xml"
                                         << "the root element <MyRoot> holds no settings element";
    // The control bytes 0x01 and 0x02 count as binary data.
    QTest::newRow("binary") << QByteArray("<MyRoot><Registermode_><name0>a\x01\x02</name0></Registermode_></MyRoot>")
                            << ""
                            << "line 1";
    // The document exceeds the maximum by the combined size of head and tail.
    QTest::newRow("oversized") << head + QByteArray(gx::xml::kMaxDocumentBytes, ' ') + tail << ""
                               << "bytes long, more than a profile can be";
    QTest::newRow("gateway profile")
        << QByteArray() << "golden_gateway.xml"
        << "it is a gateway profile (settings element <systeminf>), not a terminal profile; load it with "
           "\"Load Gateway Profile\"";
    QTest::newRow("empty gateway settings") << QByteArray() << "empty_settings.xml"
                                            << "it is a gateway profile (settings element <systeminf>)";
    // One gateway key inside a terminal element is enough to mark the file as a gateway profile.
    QTest::newRow("gateway key in a terminal element")
        << head + "        <name0>x</name0>\r\n        <1-2-DeviceId>7</1-2-DeviceId>\r\n" + tail << ""
        << "it is a gateway profile (settings element <Registermode_>)";
    QTest::newRow("no terminal key")
        << QByteArray("<MyRoot><Other><colour>red</colour></Other></MyRoot>") << ""
        << "it is not a terminal profile: its settings element <Other> holds none of the terminal profile's keys";
    QTest::newRow("high limit not a number")
        << head + "        <name0>x</name0>\r\n        <hlim0>abc</hlim0>\r\n" + tail << ""
        << "line 5, key \"hlim0\": not a number (\"abc\")";
    QTest::newRow("maximum with a unit") << head + "        <max1>100%</max1>\r\n" + tail << ""
                                         << "line 4, key \"max1\": not a number (\"100%\")";
    QTest::newRow("low limit with two commas") << head + "        <llim1>1,5,5</llim1>\r\n" + tail << ""
                                               << "key \"llim1\": not a number (\"1,5,5\")";
    // 0x85 is a blank to QString's trimming and Qt's number parsers, but the
    // cell would keep it and the saved file would be refused.
    QTest::newRow("minimum after a non-ASCII blank") << head +
                                                            "        <min0>\x85"
                                                            "40</min0>\r\n" +
                                                            tail
                                                     << ""
                                                     << "line 4, key \"min0\": not a number";
    QTest::newRow("flag not a number") << head + "        <att20>yes</att20>\r\n" + tail << ""
                                       << "line 4, key \"att20\": not a decimal number (\"yes\")";
    QTest::newRow("terminal index not a number") << head + "        <dev_mode>seven</dev_mode>\r\n" + tail << ""
                                                 << "key \"dev_mode\": not a decimal number (\"seven\")";
    // The terminal number index must lie in 0 to 99. Both 100 and -1 fall outside it.
    QTest::newRow("terminal index 100") << head + "        <dev_mode>100</dev_mode>\r\n" + tail << ""
                                        << "key \"dev_mode\": not a terminal number index 0 to 99 (\"100\")";
    QTest::newRow("terminal index -1") << head + "        <dev_mode>-1</dev_mode>\r\n" + tail << ""
                                       << "not a terminal number index 0 to 99 (\"-1\")";
  }
  // A snapshot is taken before the load and compared afterwards. The single message must start
  // with the quoted path, contain the reason and end with the no-change sentence.
  void refusedFilesChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fixtureName);
    QFETCH(QString, why);
    QTemporaryDir tmp;
    Rig r(tmp.path());
    showPage(r.fields, goldenPage());
    const Snapshot before(r.fields);
    // The fixture path is computed for every row and replaced when the row supplies its own bytes.
    QString file = fixture(fixtureName.toLatin1().constData());
    if (!bytes.isEmpty()) {
      file = tmp.path() + QStringLiteral("/f.xml");
      writeFile(file, bytes);
    }
    r.load(file);
    QCOMPARE(r.dialogs.shown.size(), 1);
    const QString msg = r.dialogs.shown[0];
    QVERIFY2(msg.startsWith(QStringLiteral("error:The profile \"") + QDir::toNativeSeparators(file) +
                            QStringLiteral("\" cannot be loaded: ")),
             qPrintable(msg));
    QVERIFY2(msg.contains(why), qPrintable(msg));
    QVERIFY2(msg.endsWith(QStringLiteral(". Nothing was changed.")), qPrintable(msg));
    QVERIFY(Snapshot(r.fields) == before);
  }

  // A cancelled load asks once, shows nothing, and leaves the snapshot equal.
  void loadCancelledChangesNothing() {
    QTemporaryDir tmp;
    Rig r(tmp.path());
    showPage(r.fields, goldenPage());
    const Snapshot before(r.fields);
    r.make().LoadTerminalProfile();
    QCOMPARE(r.dialogs.asked.size(), 1);
    QVERIFY(r.dialogs.shown.isEmpty());
    QVERIFY(Snapshot(r.fields) == before);
  }

  // The expected texts are compared as message endings.
  void messagesInChinese_data() {
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("loaded") << "golden_terminal.xml"
                            << "box:下载完成";
    QTest::newRow("gateway profile") << "golden_gateway.xml"
                                     << "这是网关配置文件 (设置元素 <systeminf>), 不是终端配置文件; 请用 "
                                        "\"载入配置文件\" 载入。字段未被改动。";
    QTest::newRow("cut off") << "broken_cut.xml"
                             << "。字段未被改动。";
  }
  void messagesInChinese() {
    QFETCH(QString, fixtureName);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    Rig r(tmp.path(), gx::Lang::Chinese);
    r.load(fixture(fixtureName.toLatin1().constData()));
    // section takes the title text before the " - " that joins it to the folder.
    QCOMPARE(r.dialogs.asked[0].title.section(QStringLiteral(" - "), 0, 0), QStringLiteral("载入终端配置信息"));
    QCOMPARE(r.dialogs.shown.size(), 1);
    QVERIFY2(r.dialogs.shown[0].endsWith(expected), qPrintable(r.dialogs.shown[0]));
  }

  void saveMessageInChinese() {
    QTemporaryDir tmp;
    Rig r(tmp.path(), gx::Lang::Chinese);
    r.dialogs.answer = tmp.path() + QStringLiteral("/kx.xml");
    r.make().SaveTerminalProfile();
    QCOMPARE(r.dialogs.asked[0].title.section(QStringLiteral(" - "), 0, 0), QStringLiteral("导出终端配置信息"));
    QCOMPARE(r.dialogs.shown, QStringList{QStringLiteral("box:当前配置保存完成")});
  }

  // No key of one profile is a key of the other, so a file is one or the other.
  void keyTablesAreApart() {
    // A terminal settings element holding every terminal key, each with the value "1".
    gx::xml::Element settings{"Registermode_", {}, {}, 0};
    for (const gx::profiles::TerminalKey& k : gx::profiles::terminalProfileKeys()) settings.add(k.key, "1");
    // Must not be taken for a gateway profile and must be recognised as terminal settings.
    QVERIFY(gx::profiles::IdentifySettings(settings) != gx::profiles::SettingsKind::Gateway);
    QVERIFY(gx::profiles::IsTerminalSettings(settings));
  }
};

QTEST_GUILESS_MAIN(TstTerminalProfile)
#include "tst_terminalprofile.moc"

// KX-TH records and KX-RS settings: packing and showing every field kind, the
// terminal number check, the transfers' frames, the read of all terminals
// with its Stop and watchdog, and the failures that must not pass as success.
#include <QTest>

#include "codec/codec.h"
#include "sim/gateway.h"
#include "sim/terminalseed.h"
#include "support/enginerig.h"
#include "support/hex.h"
#include "terminals/kx2.h"

using namespace gx;
using test::hx;

namespace {

// The add page grid: row 0 holds the temperature channel and row 1 the humidity channel, as the
// expected cells below show.
const QString kPage = QStringLiteral("tableView_slave2");
const QString kList = QStringLiteral("testview_congji2");
// The refusal template handed to PackRecord; interval refusals come back as "refused " followed by
// the raw text.
const QString kRefused = QStringLiteral("refused %1");

// The add page as start-up leaves it: interval "0", no cells set.
test::MemoryFields pageFields() {
  test::MemoryFields f;
  f.texts["ComboBox1"] = QStringLiteral("0");
  f.rows[kList] = 100;
  f.rows[kPage] = 2;
  return f;
}

// Copies n raw record bytes from offset `at`, so a test can compare one field alone.
QByteArray bytesOf(const kx2::Record& r, int at, int n) {
  return QByteArray(reinterpret_cast<const char*>(r.data() + at), n);
}

// Bytes past the given ones stay 0xFF and input longer than a record is cut, so recordOf of
// all-0xFF bytes is the unconfigured record.
kx2::Record recordOf(const QByteArray& bytes) {
  kx2::Record r{};
  r.fill(0xFF);
  for (int i = 0; i < bytes.size() && i < kx2::kRecordSize; ++i) r[size_t(i)] = uint8_t(bytes[i]);
  return r;
}

// A record whose every field says something different.
QByteArray sampleRecord() {
  // Layout traced by the tests: byte 0 interval, byte 1 recovery flags, bytes 2..9 four
  // little-endian int16 limits in tenths, then eight 40-byte texts from offset 10.
  QByteArray r(kx2::kRecordSize, char(0));
  // Interval 30 and flags 0x02, which is the humidity recovery box only.
  r[0] = char(30);
  r[1] = char(0x02);
  // In order: temperature high, humidity high, temperature low, humidity low.
  const int16_t limits[4] = {255, 905, -40, 0};  // 25.5, 90.5, -4, 0
  for (int k = 0; k < 4; ++k) {
    // Low byte first: -40 is 0xFFD8, stored as D8 FF.
    r[2 + 2 * k] = char(uint8_t(limits[k]));
    r[3 + 2 * k] = char(uint8_t(uint16_t(limits[k]) >> 8));
  }
  const char* texts[8] = {"T-name", "H-name", "T-high", "H-high", "T-low", "H-low", "T-ok", "H-ok"};
  // Texts start at 10 + 40k: names at 10 and 50, high texts at 90 and 130, low texts at 170 and
  // 210, recovery texts at 250 and 290.
  for (int k = 0; k < 8; ++k) r.replace(10 + 40 * k, int(qstrlen(texts[k])), texts[k]);
  return r;
}

// The program on virtual time with the simulated gateway answering.
struct SimRig {
  // gw is declared before r, so it is built first and outlives r, whose line points at it after
  // setGateway.
  sim::Gateway gw;
  test::EngineRig r;
  SimRig() {
    // The gateway is attached before the port opens, so every frame sent afterwards gets a
    // simulated answer.
    r.line.setGateway(&gw);
    // The same page state pageFields() gives: 100 list rows, 2 page rows, interval "0".
    r.fields.rows[kList] = 100;
    r.fields.rows[kPage] = 2;
    r.fields.texts["ComboBox1"] = QStringLiteral("0");
    r.openPort();
  }
  // The single-register command object; tests read its state through lastRecord(), readingAll(),
  // terminal() and running().
  tsingleregisterKx2& th() { return *r.form.command<Slot::singleregisterKx2>(); }
  int sentCount() const { return int(r.line.written.size()); }
};

// Checks the six terminal-page buttons; a button never set counts as enabled.
bool terminalButtons(const test::MemoryFields& f, bool on) {
  for (const char* n : {"RzButton11", "RzButton12", "RzButton16", "RzButton17", "RzButton20", "RzButton21"})
    if (f.enabled.value(QString::fromLatin1(n), true) != on) return false;
  return true;
}

}  // namespace

// Each private slot below is a test; a slot named X_data supplies the rows that X runs once each.
class TstKx2 : public QObject {
  Q_OBJECT
 private slots:
  // ---- packing the add page

  void packField_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    // 45 bytes go in, and only the first 40 land in the row-0 name field at offset 10, with no
    // terminator.
    const QByteArray name45 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghi";
    QTest::newRow("45-byte name: first 40, no terminator")
        << 0 << "cxGridColumn2" << QVariant(QString::fromLatin1(name45)) << 10 << name45.left(40);
    // A text of blanks alone packs as empty, while the next row keeps blanks that lead other
    // characters.
    QTest::newRow("blanks only: 40 zeros")
        << 1 << "cxGridColumn2" << QVariant(QStringLiteral("     ")) << 50 << QByteArray(40, 0);
    QTest::newRow("leading blanks kept") << 0 << "cxGridColumn12" << QVariant(QStringLiteral("  hot")) << 90
                                         << QByteArray("  hot").append(QByteArray(35, 0));
    // Three characters become six GBK bytes in the row-1 high text at 130, zero-filled to 40.
    QTest::newRow("Chinese text as GBK") << 1 << "cxGridColumn12" << QVariant(QStringLiteral("湿度高")) << 130
                                         << hx("CA AA B6 C8 B8 DF").append(QByteArray(34, 0));
    QTest::newRow("null text cell: zeros") << 0 << "cxGridColumn13" << QVariant() << 170 << QByteArray(40, 0);
    QTest::newRow("humidity recovery text")
        << 1 << "cxGridColumn14" << QVariant(QStringLiteral("ok")) << 290 << QByteArray("ok").append(QByteArray(38, 0));
    // Limits are packed in tenths as little-endian int16. 25.55 must give 255 (FF 00), and -0.15
    // must give -1 (FF FF).
    QTest::newRow("25.55 -> 255") << 0 << "cxGridColumn6" << QVariant(QStringLiteral("25.55")) << 2 << hx("FF 00");
    QTest::newRow("-0.15 -> -1") << 1 << "cxGridColumn6" << QVariant(QStringLiteral("-0.15")) << 4 << hx("FF FF");
    // 25.3 must give 253 (FD 00), the value the row's name says must not come out as 252.
    QTest::newRow("25.3 -> 253, not 252")
        << 0 << "cxGridColumn7" << QVariant(QStringLiteral("25.3")) << 6 << hx("FD 00");
    // -400 is 0xFE70, packed low byte first as 70 FE.
    QTest::newRow("-40 -> -400") << 1 << "cxGridColumn7" << QVariant(QStringLiteral("-40")) << 8 << hx("70 FE");
    // 32767 (FF 7F) is the largest int16, so 3276.7 is the largest limit accepted.
    QTest::newRow("3276.7 fits") << 0 << "cxGridColumn6" << QVariant(QStringLiteral("3276.7")) << 2 << hx("FF 7F");
    QTest::newRow("null limit -> 0") << 1 << "cxGridColumn6" << QVariant() << 4 << hx("00 00");
    // Row 0's box sets 0x01 in byte 1 and row 1's box sets 0x02.
    QTest::newRow("temperature recovery box") << 0 << "tableView_slave2Column3" << QVariant(true) << 1 << hx("01");
    QTest::newRow("humidity recovery box") << 1 << "tableView_slave2Column3" << QVariant(true) << 1 << hx("02");
  }
  void packField() {
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QVariant, cell);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    test::MemoryFields f = pageFields();
    f.setCell(kPage, row, column, cell);
    // Every other cell is left unset, so only the bytes of the one field are compared.
    const kx2::Record r = kx2::PackRecord(f, kRefused);
    QCOMPARE(bytesOf(r, offset, int(expected.size())), expected);
  }

  void packBothRecoveryBoxesAndInterval() {
    test::MemoryFields f = pageFields();
    f.texts["ComboBox1"] = QStringLiteral("240");
    f.setCell(kPage, 0, "tableView_slave2Column3", true);
    f.setCell(kPage, 1, "tableView_slave2Column3", true);
    const kx2::Record r = kx2::PackRecord(f, kRefused);
    // 240 is 0xF0 in byte 0, and both boxes give 0x01|0x02 = 0x03 in byte 1.
    QCOMPARE(bytesOf(r, 0, 2), hx("F0 03"));
    // An untouched page packs to zeros past the first two bytes.
    QCOMPARE(bytesOf(r, 2, kx2::kRecordSize - 2), QByteArray(kx2::kRecordSize - 2, 0));
  }

  void packRefuses_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    // The interval must be 0..255, and the refusal carries the raw text through kRefused.
    QTest::newRow("interval 256") << "256"
                                  << ""
                                  << "refused 256";
    // 300 taken modulo 256 would be 44, so this row shows the packer refuses it rather than
    // cutting it to a byte.
    QTest::newRow("interval 300 (would be 44)") << "300"
                                                << ""
                                                << "refused 300";
    QTest::newRow("interval -1") << "-1"
                                 << ""
                                 << "refused -1";
    QTest::newRow("interval abc") << "abc"
                                  << ""
                                  << "refused abc";
    QTest::newRow("interval empty") << ""
                                    << ""
                                    << "refused ";
    // Limit errors carry fixed messages of their own, not the kRefused text. The range
    // -3276.8..3276.7 is int16 in tenths.
    QTest::newRow("limit not a number") << "5"
                                        << "warm"
                                        << "'warm' is not a valid floating point value";
    QTest::newRow("limit beyond 16 bits") << "5"
                                          << "3276.8"
                                          << "'3276.8' is out of range -3276.8 to 3276.7";
    QTest::newRow("limit below 16 bits") << "5"
                                         << "-3276.9"
                                         << "'-3276.9' is out of range -3276.8 to 3276.7";
  }
  void packRefuses() {
    QFETCH(QString, interval);
    QFETCH(QString, limit);
    QFETCH(QString, message);
    test::MemoryFields f = pageFields();
    f.texts["ComboBox1"] = interval;
    // The bad limit goes into the humidity low cell; an empty limit leaves the page untouched.
    if (!limit.isEmpty()) f.setCell(kPage, 1, "cxGridColumn7", limit);
    try {
      (void)kx2::PackRecord(f, kRefused);
      // Reaching this line means PackRecord returned instead of throwing.
      QFAIL("packed");
    } catch (const params::ConversionError& e) {
      QCOMPARE(e.message(), message);
    }
  }

  // ---- showing a record

  void showOnPage() {
    test::MemoryFields f = pageFields();
    kx2::ShowRecordOnPage(f, recordOf(sampleRecord()));
    QCOMPARE(f.text("ComboBox1"), QStringLiteral("30"));
    const struct {
      int row;
      const char* column;
      QVariant value;
    } cells[] = {
        {0, "cxGridColumn2", "T-name"},        {1, "cxGridColumn2", "H-name"},       {0, "cxGridColumn6", "25.5"},
        {1, "cxGridColumn6", "90.5"},          {0, "cxGridColumn7", "-4"},           {1, "cxGridColumn7", "0"},
        {0, "cxGridColumn12", "T-high"},       {1, "cxGridColumn12", "H-high"},      {0, "cxGridColumn13", "T-low"},
        {1, "cxGridColumn13", "H-low"},        {0, "cxGridColumn14", "T-ok"},        {1, "cxGridColumn14", "H-ok"},
        {0, "tableView_slave2Column3", false}, {1, "tableView_slave2Column3", true},
    };
    // Limits show as tenths in plain decimals: 255 as "25.5", -40 as "-4", 0 as "0". Flags 0x02
    // clear row 0's box and tick row 1's.
    for (const auto& c : cells) QCOMPARE(f.cell(kPage, c.row, c.column), c.value);
    // Type, maximum and minimum are the page's own.
    QVERIFY(!f.cell(kPage, 0, "tableView_slave2Column4").isValid());
    QVERIFY(!f.cell(kPage, 0, "tableView_slave2Column1").isValid());
  }

  void pageRoundTrip() {
    test::MemoryFields f = pageFields();
    const kx2::Record sample = recordOf(sampleRecord());
    kx2::ShowRecordOnPage(f, sample);
    // Showing a record and packing the page again must give back the same bytes.
    QCOMPARE(kx2::PackRecord(f, kRefused), sample);
  }

  void unconfiguredOnPage() {
    test::MemoryFields f = pageFields();
    // From all-0xFF bytes: interval 255, each limit 0xFFFF = -1 tenth shown as "-0.1", texts empty
    // because 0xFF ends them at once, and both boxes ticked.
    kx2::ShowRecordOnPage(f, recordOf(QByteArray(kx2::kRecordSize, char(0xFF))));
    QCOMPARE(f.text("ComboBox1"), QStringLiteral("255"));
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(f.cell(kPage, row, "cxGridColumn2"), QVariant(QString()));
      QCOMPARE(f.cell(kPage, row, "cxGridColumn6"), QVariant(QStringLiteral("-0.1")));
      QCOMPARE(f.cell(kPage, row, "cxGridColumn7"), QVariant(QStringLiteral("-0.1")));
      QCOMPARE(f.cell(kPage, row, "tableView_slave2Column3"), QVariant(true));
    }
  }

  void showInList() {
    test::MemoryFields f = pageFields();
    kx2::ShowRecordInList(f, 6, recordOf(sampleRecord()));
    const struct {
      const char* column;
      QVariant value;
    } cells[] = {
        {"tvcol_TranMinute", "30"},    {"tvcol_name0", "T-name"},    {"tvcol_name1", "H-name"},
        {"tvcol_HighLim0", "25.5"},    {"tvcol_HighLim1", "90.5"},   {"tvcol_LowLim0", "-4"},
        {"tvcol_LowLim1", "0"},        {"tvcol_HighSms0", "T-high"}, {"tvcol_HighSms1", "H-high"},
        {"tvcol_LowSms0", "T-low"},    {"tvcol_LowSms1", "H-low"},   {"tvcol_RecoverSms0", "T-ok"},
        {"tvcol_RecoverSms1", "H-ok"}, {"tvcol_attrib0", false},     {"tvcol_attrib1", true},
    };
    for (const auto& c : cells) QCOMPARE(f.cell(kList, 6, c.column), c.value);
    // Only the given row, 6, is written.
    QVERIFY(!f.cell(kList, 5, "tvcol_name0").isValid());
  }

  void unconfiguredInListKeepsTheRow() {
    test::MemoryFields f = pageFields();
    f.setCell(kList, 9, "tvcol_TranMinute", QStringLiteral("keep"));
    f.setCell(kList, 9, "tvcol_temp", QStringLiteral("21.5"));
    // An unconfigured record marks both names "-", writes no other column, and leaves the row's
    // existing cells as they were.
    kx2::ShowRecordInList(f, 9, recordOf(QByteArray(kx2::kRecordSize, char(0xFF))));
    QCOMPARE(f.cell(kList, 9, "tvcol_name0"), QVariant(QStringLiteral("-")));
    QCOMPARE(f.cell(kList, 9, "tvcol_name1"), QVariant(QStringLiteral("-")));
    QCOMPARE(f.cell(kList, 9, "tvcol_TranMinute"), QVariant(QStringLiteral("keep")));
    QCOMPARE(f.cell(kList, 9, "tvcol_temp"), QVariant(QStringLiteral("21.5")));
    QVERIFY(!f.cell(kList, 9, "tvcol_HighLim0").isValid());
  }

  void textEndsAtMarkers_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("shown");
    // A text stops at the first 0x00 or 0xFF; a full 40 bytes with no marker is shown whole, and
    // GBK bytes are decoded.
    QTest::newRow("ends at 0x00") << QByteArray("abc\0def", 7) << "abc";
    QTest::newRow("ends at 0xFF") << hx("41 42 FF 43") << "AB";
    QTest::newRow("full 40 bytes") << QByteArray(40, 'x') << QString(40, 'x');
    QTest::newRow("GBK") << hx("CE C2 B6 C8 00") << "温度";
  }
  void textEndsAtMarkers() {
    QFETCH(QByteArray, field);
    QFETCH(QString, shown);
    QByteArray r(kx2::kRecordSize, char(0));
    r[0] = 1;
    r.replace(10, int(field.size()), field);
    test::MemoryFields f = pageFields();
    kx2::ShowRecordOnPage(f, recordOf(r));
    QCOMPARE(f.cell(kPage, 0, "cxGridColumn2"), QVariant(shown));
  }

  // ---- KX-RS setting

  void serialPack_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("setting");
    // Setting byte, traced from these rows: the baud index fills the low three bits, even parity
    // adds 0x40, odd 0x48, and 9 data bits with 2 stop bits together add 0x30. So 4 + 0x48 = 0x4C.
    QTest::newRow("9600 8 odd 1") << 4 << 2 << 0 << 0 << 0x4C;
    QTest::newRow("4800 9 none 2") << 5 << 0 << 1 << 1 << 0x35;
    QTest::newRow("115200 8 even 1") << 0 << 1 << 0 << 0 << 0x40;
    QTest::newRow("1200 9 odd 2") << 7 << 2 << 1 << 1 << 0x7F;
    QTest::newRow("19200 8 none 1") << 3 << 0 << 0 << 0 << 0x03;
  }
  void serialPack() {
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(int, setting);
    // Each row is checked both ways: packed to the byte, then shown back into the four combo
    // indexes.
    QCOMPARE(int(kx2::PackSerialSetting(baud, parity, dataBits, stopBits)), setting);
    test::MemoryFields f;
    // ShowSerialSetting needs the baud list in order to pick an index in it.
    f.lists["ComboBox3"] = QStringList{"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"};
    kx2::ShowSerialSetting(f, uint8_t(setting));
    QCOMPARE(f.index("ComboBox3"), baud);
    QCOMPARE(f.index("ComboBox6"), parity);
    QCOMPARE(f.index("ComboBox5"), dataBits);
    QCOMPARE(f.index("ComboBox7"), stopBits);
  }

  void serialShowKeepsBaudOfShortList() {
    test::MemoryFields f;
    f.lists["ComboBox3"] = QStringList{"115200", "57600"};
    f.indexes["ComboBox3"] = 1;
    // 0x05 asks for baud index 5, which is past the two-item list, so ComboBox3 keeps index 1.
    kx2::ShowSerialSetting(f, 0x05);
    QCOMPARE(f.index("ComboBox3"), 1);
  }

  // ---- terminal number

  void terminalNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");  // -1: conversion error
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("100") << "100" << 100;
    QTest::newRow("blanks around") << " 42 " << 42;
    QTest::newRow("0") << "0" << 0;
    // Whole numbers outside 1..100 return 0 rather than throwing. 65537 and 65636 also give 0,
    // although their low 16 bits are 1 and 100.
    QTest::newRow("101") << "101" << 0;
    QTest::newRow("-1") << "-1" << 0;
    QTest::newRow("65536 (low bits 0)") << "65536" << 0;
    QTest::newRow("65537 (low bits 1)") << "65537" << 0;
    QTest::newRow("65636 (low bits 100)") << "65636" << 0;
    // Text that is no integer throws ConversionError instead.
    QTest::newRow("abc") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("1.5") << "1.5" << -1;
  }
  void terminalNumber() {
    QFETCH(QString, text);
    QFETCH(int, number);
    try {
      QCOMPARE(kx2::TerminalNumber(text), number);
      // A normal return must not happen for a row that expects an error.
      QVERIFY(number >= 0);
    } catch (const params::ConversionError& e) {
      QCOMPARE(number, -1);
      QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
  }

  void addresses_data() {
    QTest::addColumn<int>("terminal");
    QTest::addColumn<uint>("th1");
    QTest::addColumn<uint>("th2");
    QTest::addColumn<uint>("rs");
    // TH block 1 is at 0x1000 + (n-1)*0x200 and block 2 lies 0x100 above it; RS is at 0x10000 +
    // (n-1)*0x100. For n=100: 0x1000 + 99*0x200 = 0xD600.
    QTest::newRow("1") << 1 << 0x1000u << 0x1100u << 0x10000u;
    QTest::newRow("2") << 2 << 0x1200u << 0x1300u << 0x10100u;
    QTest::newRow("100") << 100 << 0xD600u << 0xD700u << 0x16300u;
  }
  void addresses() {
    QFETCH(int, terminal);
    QFETCH(uint, th1);
    QFETCH(uint, th2);
    QFETCH(uint, rs);
    QCOMPARE(kx2::thAddress(uint32_t(terminal), 1), th1);
    QCOMPARE(kx2::thAddress(uint32_t(terminal), 2), th2);
    QCOMPARE(kx2::rsAddress(uint32_t(terminal), 1), rs);
  }

  // ---- page actions and transfers

  // Numbers the check refuses send nothing and leave the buttons free.
  void buttonsRefuseBadNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << "0"
                       << "dialog:out of range";
    QTest::newRow("101") << "101"
                         << "dialog:out of range";
    QTest::newRow("-1") << "-1"
                        << "dialog:out of range";
    QTest::newRow("65537") << "65537"
                           << "dialog:out of range";
    QTest::newRow("abc") << "abc"
                         << "error:'abc' is not a valid integer value";
  }
  void buttonsRefuseBadNumbers() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Each action runs in a fresh rig, so one refusal cannot affect the next.
    for (void (*action)(CommForm&) : {&ReadKxTh, &WriteKxTh, &ReadKxRs, &WriteKxRs}) {
      SimRig s;
      // TH actions take the terminal from RzComboBox1 and RS actions from ComboBox2; both get the
      // same text.
      s.r.fields.texts["RzComboBox1"] = text;
      s.r.fields.texts["ComboBox2"] = text;
      // Unlocked first, so the check below shows the refusal left the buttons enabled.
      s.r.form.UnlockUi();
      action(s.r.form);
      QCOMPARE(s.r.dialogs.take(), shown);
      QVERIFY(s.r.line.written.empty());
      QVERIFY(terminalButtons(s.r.fields, true));
      // Ten virtual seconds later there is still no send, so no delayed request or resend is
      // waiting.
      s.r.clock.advanceMs(10000);
      QVERIFY(s.r.line.written.empty());
    }
  }

  void writeThTerminal1Frames() {
    SimRig s;
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("1");
    s.r.fields.texts["ComboBox1"] = QStringLiteral("10");
    s.r.fields.setCell(kPage, 0, "cxGridColumn2", QStringLiteral("Cold"));
    s.r.fields.setCell(kPage, 1, "cxGridColumn14", QStringLiteral("dry again"));
    s.r.fields.setCell(kPage, 0, "cxGridColumn6", QStringLiteral("25.55"));
    WriteKxTh(s.r.form);
    QVERIFY(terminalButtons(s.r.fields, false));
    const QByteArray first = s.r.takeSent();
    // Frame head: 0x23, command 0x82 for a write, a big-endian address 00 00 10 00 = 0x1000, then
    // 01 00. 265 bytes are 8 of head, 256 of data and 1 check byte.
    QCOMPARE(first.left(8), hx("23 82 00 00 10 00 01 00"));
    QCOMPARE(first.size(), 265);
    // Data begins at 8: interval 0x0A, flags 00, then the 25.55 high limit as FF 00.
    QCOMPARE(first.mid(8, 4), hx("0A 00 FF 00"));
    // The name at record offset 10 lands at frame offset 18.
    QCOMPARE(first.mid(18, 5), QByteArray("Cold\0", 5));
    // 100 ms lets the gateway answer block 1, and the second block goes out after that.
    s.r.clock.advanceMs(100);
    const QByteArray second = s.r.takeSent();
    // Block 2 at 0x1100 carries record bytes 256..329, so the text at 290 sits 34 into the data,
    // and the remaining 182 of 256 bytes are 0xFF.
    QCOMPARE(second.left(8), hx("23 82 00 00 11 00 01 00"));
    // Record bytes 256..329 (the humidity recovery text from 290), then 0xFF.
    QCOMPARE(second.mid(8 + 34, 9), QByteArray("dry again"));
    QCOMPARE(second.mid(8 + 74, 182), QByteArray(182, char(0xFF)));
    s.r.clock.advanceMs(100);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QVERIFY(terminalButtons(s.r.fields, true));
    // The gateway now holds what was written.
    QCOMPARE(s.gw.read(0x1000, 1), hx("0A"));
    QCOMPARE(s.gw.read(0x1000 + 290, 10), QByteArray("dry again\0", 10));
  }

  void readTh100ShowsOnPage() {
    SimRig s;
    QByteArray rec = sampleRecord();
    s.gw.write(0xD600, rec);
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("100");
    ReadKxTh(s.r.form);
    // Read frames are 8 head bytes plus a check byte, with 00 00 where a write has 01 00; terminal
    // 100 block 1 is 0xD600.
    QCOMPARE(s.r.takeSent(), hx("23 83 00 00 D6 00 00 00 55"));
    s.r.clock.advanceMs(100);
    QCOMPARE(s.r.takeSent(), hx("23 83 00 00 D7 00 00 00 54"));
    s.r.clock.advanceMs(100);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(s.r.fields.text("ComboBox1"), QStringLiteral("30"));
    QCOMPARE(s.r.fields.cell(kPage, 1, "cxGridColumn14"), QVariant(QStringLiteral("H-ok")));
    QCOMPARE(s.r.fields.cell(kPage, 0, "cxGridColumn6"), QVariant(QStringLiteral("25.5")));
    // The command keeps the record it last read.
    QCOMPARE(s.th().lastRecord(), recordOf(rec));
  }

  void refusedIntervalSendsNothing() {
    SimRig s;
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("5");
    s.r.fields.texts["ComboBox1"] = QStringLiteral("300");
    WriteKxTh(s.r.form);
    QCOMPARE(s.r.dialogs.take(),
             QStringLiteral("error:Active upload interval \"300\" is invalid: the range is 0 to 255 min!"));
    QVERIFY(s.r.line.written.empty());
    QVERIFY(terminalButtons(s.r.fields, true));
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  void serialWriteAndRead_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("setting");
    // RS addresses: terminal 1 is 0x10000 and terminal 100 is 0x16300.
    QTest::newRow("0x4C to terminal 1") << 4 << 2 << 0 << 0 << "1" << hx("23 82 00 01 00 00 01 00") << 0x4C;
    QTest::newRow("0x35 to terminal 100") << 5 << 0 << 1 << 1 << "100" << hx("23 82 00 01 63 00 01 00") << 0x35;
  }
  void serialWriteAndRead() {
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(QString, terminal);
    QFETCH(QByteArray, head);
    QFETCH(int, setting);
    SimRig s;
    auto& f = s.r.fields;
    f.lists["ComboBox3"] = QStringList{"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"};
    f.texts["ComboBox2"] = terminal;
    f.indexes["ComboBox3"] = baud;
    f.indexes["ComboBox6"] = parity;
    f.indexes["ComboBox5"] = dataBits;
    f.indexes["ComboBox7"] = stopBits;
    WriteKxRs(s.r.form);
    const QByteArray frame = s.r.takeSent();
    QCOMPARE(frame.left(8), head);
    QCOMPARE(uint8_t(frame[8]), uint8_t(setting));
    // The setting byte is the only data; the other 255 data bytes are 0xFF.
    QCOMPARE(frame.mid(9, 255), QByteArray(255, char(0xFF)));
    s.r.clock.advanceMs(100);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));

    // Cleared to -1, so the read has to set each index itself.
    for (const char* c : {"ComboBox3", "ComboBox5", "ComboBox6", "ComboBox7"}) f.indexes[c] = -1;
    ReadKxRs(s.r.form);
    // The read frame has the same head with command 0x83 and 00 00 in bytes 6 and 7.
    QCOMPARE(s.r.takeSent().left(8), QByteArray(head).replace(1, 1, "\x83").replace(6, 2, QByteArray(2, 0)));
    s.r.clock.advanceMs(100);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(f.index("ComboBox3"), baud);
    QCOMPARE(f.index("ComboBox6"), parity);
    QCOMPARE(f.index("ComboBox5"), dataBits);
    QCOMPARE(f.index("ComboBox7"), stopBits);
  }

  void serialWithoutBaudSendsNothing() {
    SimRig s;
    s.r.fields.texts["ComboBox2"] = QStringLiteral("3");
    // No baud chosen, so nothing may be sent.
    s.r.fields.indexes["ComboBox3"] = -1;
    WriteKxRs(s.r.form);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("error:Please choose a baud rate!"));
    QVERIFY(s.r.line.written.empty());
    QVERIFY(terminalButtons(s.r.fields, true));
  }

  // A first block that failed its check byte leaves the page as it was:
  // block 2 alone would show a record half made of an earlier read. A frame
  // of another command or for another address is no answer at all: it is
  // passed over, block 1 is asked again at its time-out, and the page shows
  // the new terminal's record whole.
  void failedBlockIsNoSuccess_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("passedOver");
    QTest::newRow("wrong address") << int(sim::Fault::WrongAddress) << true;
    QTest::newRow("bad check byte") << int(sim::Fault::BadCheck) << false;
    QTest::newRow("wrong command") << int(sim::Fault::WrongCommand) << true;
  }
  void failedBlockIsNoSuccess() {
    QFETCH(int, fault);
    QFETCH(bool, passedOver);
    SimRig s;
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("4");
    // The seeded gateway already holds terminal 4's record.
    ReadKxTh(s.r.form);  // terminal 4 of the seed
    s.r.clock.advanceMs(3000);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    const QString before = s.r.fields.cell(kPage, 0, "cxGridColumn2").toString();
    QCOMPARE(before, QStringLiteral("Freezer A temp"));

    // Terminal 5's block 1 is at 0x1000 + 4*0x200 = 0x1800.
    s.gw.write(0x1000 + 4 * 0x200, sampleRecord());  // terminal 5 changes to the sample
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("5");
    s.gw.injectFault(sim::Fault(fault), 1);
    ReadKxTh(s.r.form);
    // Six seconds cover the time-out and the second ask of block 1.
    s.r.clock.advanceMs(6000);
    if (passedOver) {
      QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
      QCOMPARE(s.r.fields.cell(kPage, 0, "cxGridColumn2").toString(), QStringLiteral("T-name"));
      QCOMPARE(s.r.fields.cell(kPage, 1, "cxGridColumn14").toString(), QStringLiteral("H-ok"));
      QCOMPARE(s.r.fields.text("ComboBox1"), QStringLiteral("30"));
    } else {
      QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:   Failed: 1 of 2 answers were not usable!"));
      QCOMPARE(s.r.fields.cell(kPage, 0, "cxGridColumn2").toString(), before);
      // The interval still shows terminal 4's value.
      QCOMPARE(s.r.fields.text("ComboBox1"), QStringLiteral("5"));
    }
    // One message in all: no second box follows the first.
    QCOMPARE(s.r.dialogs.take(), QString());
    QVERIFY(terminalButtons(s.r.fields, true));
  }

  void refusedWriteIsNoSuccess() {
    // No gateway here, so each answer is injected by hand.
    test::EngineRig r;
    r.openPort();
    r.fields.rows[kPage] = 2;
    r.fields.texts["ComboBox1"] = QStringLiteral("5");
    r.fields.texts["RzComboBox1"] = QStringLiteral("7");
    WriteKxTh(r.form);
    r.takeSent();
    // Terminal 7 block 1 is at 0x1000 + 6*0x200 = 0x1C00, and the answer byte 00 refuses it.
    r.line.inject(buildFrame(0x82, 0x1C00, hx("00")));  // the gateway refuses block 1
    QCOMPARE(r.fields.texts.value("rzstspn2"), QStringLiteral("courses:registerKX2 cmd process:1/2 status:error"));
    // After the refusal the write still goes on to block 2 at 0x1D00.
    QCOMPARE(r.takeSent().left(6), hx("23 82 00 00 1D 00"));
    // Block 2 is accepted with 01, yet one refused block is enough for the whole write to fail.
    r.line.inject(buildFrame(0x82, 0x1D00, hx("01")));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:   Failed: 1 of 2 answers were not usable!"));
  }

  // ---- read all terminals

  void readAllFillsTheList() {
    SimRig s;
    // A stale row must be emptied by the read all.
    s.r.fields.setCell(kList, 2, "tvcol_name0", QStringLiteral("stale"));
    ReadAllTerminalsOf(s.r.form);
    QVERIFY(s.th().readingAll());
    int lastStatus = -1;
    bool statusInOrder = true;
    // At most 1000 steps of 20 ms, 20 virtual seconds.
    for (int i = 0; i < 1000 && s.th().readingAll(); ++i) {
      s.r.clock.advanceMs(20);
      QVERIFY(terminalButtons(s.r.fields, false) || !s.th().readingAll());
      const QString st = s.r.fields.texts.value("rzstspn3");
      if (st.startsWith("current reg/all:")) {
        // "current reg/all:" is 16 characters long, so k is the count before the '/'; it must
        // never go down.
        const int k = st.mid(16).section('/', 0, 0).toInt();
        statusInOrder &= k >= lastStatus;
        lastStatus = k;
        QVERIFY(st.endsWith("/99"));
      }
    }
    QVERIFY(!s.th().readingAll());
    QVERIFY(statusInOrder);
    QCOMPARE(s.r.fields.texts.value("rzstspn3"), QStringLiteral("current reg/all:99/99"));
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:All records to read"));
    QCOMPARE(s.r.dialogs.take(), QString());
    QCOMPARE(s.r.fields.values.value("pb1"), 0);
    QVERIFY(!s.r.form.tmr6->enabled());
    QVERIFY(terminalButtons(s.r.fields, true));
    // 200 frames: two blocks for each of 100 terminals.
    QCOMPARE(s.sentCount(), 200);
    for (int n = 1; n <= 100; ++n) {
      // Even-indexed frames are block 1 requests, in terminal order 1..100.
      const QByteArray f = s.r.line.written[size_t(2 * (n - 1))];
      QCOMPARE(frameAddress(f), kx2::thAddress(uint32_t(n), 1));
    }

    // Configured terminals show their records, empty numbers "-".
    QCOMPARE(s.r.fields.cell(kList, 0, "tvcol_TranMinute"), QVariant(QStringLiteral("5")));
    QCOMPARE(s.r.fields.cell(kList, 3, "tvcol_name0"), QVariant(QStringLiteral("Freezer A temp")));
    QCOMPARE(s.r.fields.cell(kList, 3, "tvcol_HighLim0"), QVariant(QStringLiteral("-15")));
    QCOMPARE(s.r.fields.cell(kList, 5, "tvcol_name1"), QVariant(QStringLiteral("冷库A区湿度")));
    // The name shows only its 40-byte field's worth of characters.
    QCOMPARE(s.r.fields.cell(kList, 11, "tvcol_name0"),
             QVariant(QStringLiteral("Loading bay north door, upper rack senso")));
    QCOMPARE(s.r.fields.cell(kList, 2, "tvcol_name0"), QVariant(QStringLiteral("-")));
    QCOMPARE(s.r.fields.cell(kList, 69, "tvcol_name1"), QVariant(QStringLiteral("-")));
    QCOMPARE(s.r.fields.cell(kList, 99, "tvcol_name0"), QVariant(QStringLiteral("Spare chiller temp")));
    for (int n : sim::SeededThNumbers())
      QVERIFY2(s.r.fields.cell(kList, n - 1, "tvcol_name0") != QVariant(QStringLiteral("-")),
               qPrintable(QString::number(n)));
    // Nothing went to the add page.
    QVERIFY(!s.r.fields.cell(kPage, 0, "cxGridColumn2").isValid());
  }

  void stopEndsTheReadAllForReal() {
    SimRig s;
    ReadAllTerminalsOf(s.r.form);
    while (s.sentCount() < 9) s.r.clock.advanceMs(1);  // terminal 5, block 1 on its way
    StopReadingTerminals(s.r.form);
    QVERIFY(!s.th().readingAll());
    QVERIFY(!s.r.form.tmr6->enabled());
    QCOMPARE(s.r.fields.values.value("pb1"), 0);
    QVERIFY(terminalButtons(s.r.fields, true));
    const int sent = s.sentCount();
    s.r.clock.advanceMs(20000);
    QCOMPARE(s.sentCount(), sent);  // no request for terminal 0
    QCOMPARE(s.r.dialogs.take(), QString());
    QVERIFY(!s.r.fields.cell(kPage, 0, "cxGridColumn2").isValid());
    QVERIFY(!s.th().running());
    // A single read afterwards goes to the page as usual.
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("2");
    ReadKxTh(s.r.form);
    s.r.clock.advanceMs(200);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(s.r.fields.cell(kPage, 0, "cxGridColumn2"), QVariant(QStringLiteral("Office temperature")));
  }

  void readAllOnClosedPortLeavesNoFlag() {
    SimRig s;
    // SimRig opened the port, so this toggle closes it.
    s.r.form.TogglePort();  // closes it
    s.r.fields.setCell(kList, 0, "tvcol_name0", QStringLiteral("kept"));
    ReadAllTerminalsOf(s.r.form);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:Com Port Open Failure"));
    QVERIFY(!s.th().readingAll());
    // The terminal number stays 0 when the read never started.
    QCOMPARE(s.th().terminal(), uint16_t(0));
    QVERIFY(!s.r.form.tmr6->enabled());
    QVERIFY(terminalButtons(s.r.fields, true));
    QCOMPARE(s.r.fields.cell(kList, 0, "tvcol_name0"), QVariant(QStringLiteral("kept")));

    // The next single read is a single read: page, success box, nothing more.
    s.r.openPort();
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("1");
    ReadKxTh(s.r.form);
    s.r.clock.advanceMs(3000);
    // Exactly two frames, both blocks of terminal 1, and the list row is left alone.
    QCOMPARE(s.sentCount(), 2);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(s.r.fields.cell(kList, 0, "tvcol_name0"), QVariant(QStringLiteral("kept")));
  }

  void stalledReadAllStopsAfterItsTimeout() {
    SimRig s;
    ReadAllTerminalsOf(s.r.form);
    s.r.clock.advanceMs(100);
    s.gw.setSilent(true);  // an answer already on the wire still arrives
    // At most 200 steps of 100 ms, until the first message appears.
    for (int i = 0; i < 200 && s.r.dialogs.shown.empty(); ++i) s.r.clock.advanceMs(100);
    // Terminals 1 and 2 came whole before the gateway fell silent.
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:   The gateway stopped answering: 2 of 100 terminals were read!"));
    // The stalled request and its three resends, nothing else after it.
    const auto& w = s.r.line.written;
    const int sent = s.sentCount();
    QVERIFY(sent >= 5);
    // The last four frames are equal, the request plus three resends, and the frame before them
    // differs.
    for (int i = sent - 3; i < sent; ++i) QCOMPARE(w[size_t(i)], w[size_t(sent - 4)]);
    QVERIFY(w[size_t(sent - 5)] != w[size_t(sent - 4)]);
    QVERIFY(!s.th().readingAll());
    QVERIFY(!s.r.form.tmr6->enabled());
    QVERIFY(terminalButtons(s.r.fields, true));
    // A further minute adds no frame and no message.
    s.r.clock.advanceMs(60000);
    QCOMPARE(s.sentCount(), sent);
    QCOMPARE(s.r.dialogs.take(), QString());
  }

  void singleReadTimesOutAfterThreeResends() {
    SimRig s;
    s.gw.setSilent(true);
    s.r.fields.texts["RzComboBox1"] = QStringLiteral("9");
    ReadKxTh(s.r.form);
    // After 7 s all four sends have gone out and nothing has been said yet; by 9 s the time-out
    // box is shown.
    s.r.clock.advanceMs(7000);
    QCOMPARE(s.sentCount(), 4);
    QCOMPARE(s.r.dialogs.take(), QString());
    s.r.clock.advanceMs(2000);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    // Terminal 9 is at 0x1000 + 8*0x200 = 0x2000, and every send repeats the same frame.
    for (const QByteArray& f : s.r.line.written) QCOMPARE(f, hx("23 83 00 00 20 00 00 00 A3"));
    s.r.clock.advanceMs(20000);
    QCOMPARE(s.sentCount(), 4);
    QVERIFY(terminalButtons(s.r.fields, true));
  }

  // A terminal whose block arrives broken is skipped and counted; a frame
  // for another address is no answer: passed over, the block is asked again
  // and the terminal's row is filled. Either way no row shows half a record.
  void readAllSkipsAFailedTerminal_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("row4");
    QTest::newRow("bad check byte") << int(sim::Fault::BadCheck)
                                    << QStringLiteral("box:   Loading ended: 1 of 100 terminals could not be read!")
                                    << QString();
    QTest::newRow("wrong address") << int(sim::Fault::WrongAddress) << QStringLiteral("box:All records to read")
                                   << QStringLiteral("Freezer A temp");
  }
  void readAllSkipsAFailedTerminal() {
    QFETCH(int, fault);
    QFETCH(QString, said);
    QFETCH(QString, row4);
    SimRig s;
    ReadAllTerminalsOf(s.r.form);
    while (s.sentCount() < 7) s.r.clock.advanceMs(1);  // terminal 4, block 1 asked
    s.gw.injectFault(sim::Fault(fault), 1);
    for (int i = 0; i < 1000 && s.th().readingAll(); ++i) s.r.clock.advanceMs(20);
    QCOMPARE(s.r.dialogs.take(), said);
    // Emptied by the start of the read, never filled with a half record.
    QCOMPARE(s.r.fields.cell(kList, 3, "tvcol_name0").toString(), row4);
    // Terminal 5 is still read after the skipped one.
    QCOMPARE(s.r.fields.cell(kList, 4, "tvcol_name0"), QVariant(QStringLiteral("Freezer B temp")));
  }

  void slaveTestObjectIsIdle() {
    test::EngineRig r;
    tSlaveKx2test* t = r.form.command<Slot::SlaveKx2test>();
    QVERIFY(t);
    QCOMPARE(t->total(), 1);
    QVERIFY(!t->running());
    QCOMPARE(r.form.command<Slot::SlaveKx2>()->total(), 1);
    // The TH command reports a total of 2, the same as the frames each of its reads sent above;
    // the other two report 1.
    QCOMPARE(r.form.command<Slot::singleregisterKx2>()->total(), 2);
  }
};

// Runs the slots without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstKx2)
#include "tst_kx2.moc"

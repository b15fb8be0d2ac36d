// First-generation terminal registers: the record layout and packing, the
// range checks of the channel grid, the slave-type defaults and mapping
// addresses, and reads and writes against the simulated gateway.
#include <QtTest>

#include "codec/codec.h"
#include "link/frame.h"
#include "sim/firstgen.h"
#include "sim/gateway.h"
#include "support/apprig.h"
#include "support/enginerig.h"
#include "support/hex.h"
#include "terminals/singleregister.h"
#include "terminals/tformope.h"
#include "ui/gridmodel.h"
#include "ui/grids.h"
#include "ui/tform1.h"

using namespace gx;
using namespace gx::firstgen;
using test::hx;

namespace {

// Grid that holds the eight channel rows of the single-register page; every cell lookup in these
// tests goes through this name.
const QString kGrid = QStringLiteral("onehalf");
// List grid that gathers the first-generation terminals found by a read-all, one row per terminal.
const QString kList = QStringLiteral("testview1");

// Maps a Col value to its grid column name by indexing kChannelColumns, so the table's order must
// match the Col enum.
QString gridCol(Col c) { return QString::fromLatin1(kChannelColumns[size_t(c)].grid); }

// One channel's cells from "name|type|max|min|high|low|time|rec|r1|r2|hsms|lsms|rsms"; "-" leaves a cell empty.
ChannelCells channel(const QString& line) {
  // Fields past the thirteenth are ignored, and a shorter line leaves the remaining cells unset.
  const QStringList p = line.split(QLatin1Char('|'));
  ChannelCells c;
  const Col order[] = {Name, Type, Max, Min, High, Low, Time, Recovery, Relay1, Relay2, HighSms, LowSms, RecoverySms};
  for (int i = 0; i < p.size() && i < 13; ++i) {
    if (p[i] == QLatin1String("-")) continue;
    // The three tick columns become bools: only "1" gives true, so "A|…|30|1|0|1" sets Recovery
    // true, Relay1 false and Relay2 true.
    if (order[i] == Recovery || order[i] == Relay1 || order[i] == Relay2)
      c[size_t(order[i])] = p[i] == QLatin1String("1");
    else
      c[size_t(order[i])] = p[i];
  }
  return c;
}

// Captions in English, so type names, default names and SMS texts come out in English whatever the
// machine's locale is.
Captions english() {
  Captions c;
  c.setLang(Lang::English);
  return c;
}

// Copies n raw bytes from offset at of the packed record, so a test can compare one field without
// the whole 1536-byte record.
QByteArray bytes(const Record& r, int at, int n) { return QByteArray(reinterpret_cast<const char*>(r.data()) + at, n); }

// An engine with the gateway simulator on the line and the port open.
struct SimRig {
  // Engine with a fake line, clock, field store and dialog recorder; the tests drive it by
  // advancing the clock and injecting frames.
  test::EngineRig r;
  sim::Gateway gateway;
  SimRig() {
    // The gateway is attached before the port opens, so every frame sent from then on reaches the
    // simulator.
    r.line.setGateway(&gateway);
    r.openPort();
    // cbb117 holds the terminal number, and it defaults to 5; workingModeByte relies on this when
    // it reads back BlockAddress(5, 1).
    r.fields.texts[QStringLiteral("cbb117")] = QStringLiteral("5");
  }
  // Advances only the simulated clock; the default 5000 ms is long enough for a six-block write
  // and its answers to finish.
  void run(int ms = 5000) { r.clock.advanceMs(ms); }
  // cbb118 selects the slave type by index: 0 KX-A, 1 KX-B, 2 KX-C, 3 KX-D.
  void setType(int type) { r.fields.indexes[QStringLiteral("cbb118")] = type; }
  QVariant cell(int row, Col c) const { return r.fields.cell(kGrid, row, gridCol(c)); }
  // Text as the grid would show it, with the variant turned into a string by CellText.
  QString text(int row, Col c) const { return params::CellText(cell(row, c)); }
};

}  // namespace

class TstSingleRegister : public QObject {
  Q_OBJECT
 private slots:
  void blockAddresses_data() {
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("block");
    QTest::addColumn<uint>("address");
    // Each terminal takes 0x800 bytes from 0x1000 and each block 0x100 bytes, so terminal 2 block
    // 1 lands at 0x1000 + 0x800 = 0x1800.
    QTest::newRow("terminal 1 block 1") << 1 << 1 << 0x1000u;
    QTest::newRow("terminal 1 block 6") << 1 << 6 << 0x1500u;
    QTest::newRow("terminal 2 block 1") << 2 << 1 << 0x1800u;
    QTest::newRow("terminal 100 block 1") << 100 << 1 << uint(0x1000 + 99 * 0x800);
    QTest::newRow("terminal 100 block 6") << 100 << 6 << uint(0x1000 + 99 * 0x800 + 5 * 0x100);
  }
  void blockAddresses() {
    QFETCH(int, terminal);
    QFETCH(int, block);
    QFETCH(uint, address);
    QCOMPARE(BlockAddress(terminal, block), address);
    // The engine's BlockAddress and the simulator's own base address must agree, or a write would
    // land where a read never looks.
    QCOMPARE(uint(sim::firstGenAddress(terminal) + uint32_t(block - 1) * 0x100), address);
  }

  void typeCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    QTest::newRow("KX-A") << 0 << 0;
    // A record that was never written reads 0xFF and counts as KX-A, not as an unknown type.
    QTest::newRow("unwritten record reads as KX-A") << 0xFF << 0;
    QTest::newRow("KX-B as written") << 3 << 1;
    QTest::newRow("KX-C") << 4 << 2;
    QTest::newRow("KX-D") << 5 << 3;
    // Codes 1, 2 and anything above 5 map to -1, meaning no type.
    QTest::newRow("code 1 is no type") << 1 << -1;
    QTest::newRow("code 6 is no type") << 6 << -1;
  }
  void typeCodes() {
    QFETCH(int, code);
    QFETCH(int, type);
    QCOMPARE(TypeOfCode(uint8_t(code)), type);
    // The round trip is skipped for 0xFF, because writing KX-A stores 0 and not 0xFF, and it is
    // skipped for codes that map to no type.
    if (type >= 0 && code != 0xFF) QCOMPARE(int(TypeCode(type)), code);  // what a write stores reads back alike
  }

  // Bytes of a packed record: type, channels, and where the bytes land.
  void packLayout_data() {
    // Each row packs two KX-B channels, or eight KX-D channels, and checks one slice of the
    // 1536-byte record: the head at 0, input codes from 4, maxima from 12, minima from 28, limits
    // from 44, attributes from 76, times from 84, names from 100, then high, low and recovery SMS
    // texts from 420, 740 and 1060, at 40 bytes a channel.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("expected");
    const QStringList kxb{QStringLiteral("A|temperature|80|-40|50|-25|30|1|0|1|hi|lo|ok"),
                          QStringLiteral("B|humidity|100|0|90|10|65535|0|1|0|-|-|-")};
    QTest::newRow("head of KX-B: unwritten mode, number, code 3, byte 3 unwritten")
        << 1 << kxb << 0 << hx("FF 07 03 FF");
    QTest::newRow("input codes, then zeros for the absent channels") << 1 << kxb << 4 << hx("03 04 00 00 00 00 00 00");
    // Values are stored as signed 16-bit tenths in little-endian order: 80 becomes 800 = 0x0320,
    // stored as 20 03.
    QTest::newRow("maximum 80 as 800, 100 as 1000") << 1 << kxb << 12 << hx("20 03 E8 03 FF FF");
    QTest::newRow("minimum -40 as -400") << 1 << kxb << 28 << hx("70 FE 00 00 FF FF");
    // High limits 50 and 90 pack to 500 and 900; from offset 60 the low limits -25 and 10 pack to
    // -250 (06 FF) and 100 (64 00).
    QTest::newRow("limits in tenths, the rest of the table zeroed")
        << 1 << kxb << 44 << hx("F4 01 84 03 00 00 00 00 00 00 00 00 00 00 00 00 06 FF 64 00 00 00");
    // Channel 1, with recovery and relay 2 ticked, gives 0x60; channel 2, with only relay 1
    // ticked, gives 0x10.
    QTest::newRow("attribute bytes") << 1 << kxb << 76 << hx("60 10 FF");
    // 30 s packs as 1E 00 and 65535 as FF FF; channel 3's pair stays FF FF because absent channels
    // leave their times unwritten, unlike their zeroed limits.
    QTest::newRow("confirmation seconds, unsigned") << 1 << kxb << 84 << hx("1E 00 FF FF FF FF");
    QTest::newRow("name A, rest of its field unwritten") << 1 << kxb << 100 << hx("41") + QByteArray(39, char(0xFF));
    QTest::newRow("name B at 140, then nothing up to 419") << 1 << kxb << 140 << hx("42") + QByteArray(279, char(0xFF));
    QTest::newRow("SMS texts of channel 1") << 1 << kxb << 420 << hx("68 69 FF");
    // Channel 2's high SMS cell was "-", so its 40 bytes at 460 keep 0xFF.
    QTest::newRow("empty SMS cells write nothing") << 1 << kxb << 460 << QByteArray(40, char(0xFF));
    QTest::newRow("recovery SMS of channel 1") << 1 << kxb << 1060 << hx("6F 6B FF");
    QTest::newRow("nothing after the recovery texts") << 1 << kxb << 1380 << QByteArray(156, char(0xFF));

    QStringList kxd;
    for (int c = 1; c <= 4; ++c) kxd << QStringLiteral("in%1|0~5V|0|0|0|0|0|0|0|0|h|l|r").arg(c);
    kxd << QStringLiteral("door|NO|-|-|7|8|0|1|0|1|open|-|closed") << QStringLiteral("smoke|NC|-|-|-|-|0|0|0|0|-|-|-")
        << QStringLiteral("x|disable|-|-|-|-|0|0|0|0|-|-|-") << QStringLiteral("y||-|-|-|-|0|0|0|0|-|-|-");
    // Byte 2 carries KX-D's type code; from byte 4 come the four analog inputs, then the NO, NC,
    // disable and empty-type codes.
    QTest::newRow("KX-D codes: analog, NO, NC, disable, empty") << 3 << kxd << 2 << hx("05 FF 05 05 05 05 01 02 FF 00");
    QTest::newRow("KX-D channel 5 ticked for relay 2 and recovery: byte 80 is 0x60") << 3 << kxd << 80 << hx("60");
    // Offset 52 holds the high limits of channels 5 to 8; the door row's 7 and 8 are not packed,
    // because digital channels take no limits.
    QTest::newRow("digital channels have no limits: zeros stay") << 3 << kxd << 52 << hx("00 00 00 00 00 00 00 00");
    // KX-A packs only mode, number and type code; all 1533 bytes after them stay 0xFF.
    QTest::newRow("KX-A: only its head") << 0 << kxb << 0 << hx("FF 07 00") + QByteArray(1533, char(0xFF));
  }
  void packLayout() {
    QFETCH(int, type);
    QFETCH(QStringList, channels);
    QFETCH(int, at);
    QFETCH(QByteArray, expected);
    std::vector<ChannelCells> cells;
    for (const QString& c : channels) cells.push_back(channel(c));
    // A nullopt working mode leaves byte 0 at 0xFF; 7 is the terminal number written to byte 1.
    const Record r = PackRecord(Head{std::nullopt, 7, type}, cells, english());
    // Compared as hex text, so a failure prints the bytes that differ.
    QCOMPARE(bytes(r, at, int(expected.size())).toHex(' '), expected.toHex(' '));
  }

  // Texts that cross block borders keep their bytes in one stream.
  void textsAcrossBlocks_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("readBack");
    // Record blocks are 256 bytes, so channel 4's name at 100 + 3 * 40 = 220 has 36 bytes before
    // 256 and 4 after it.
    QTest::newRow("channel 4 name: 36 bytes in block 1, 4 in block 2") << int(Name) << 4 << 220 << true;
    QTest::newRow("channel 3 high SMS: 12 + 28") << int(HighSms) << 3 << 500 << true;
    QTest::newRow("channel 1 low SMS: 28 + 12") << int(LowSms) << 1 << 740 << true;
    // Channel 8's low SMS starts at 740 + 7 * 40 = 1020, which leaves 4 bytes before the 1024
    // border.
    QTest::newRow("channel 8 low SMS: 4 + 36, written but a digital channel's is not read back")
        << int(LowSms) << 8 << 1020 << false;
    QTest::newRow("channel 6 recovery SMS: 20 + 20") << int(RecoverySms) << 6 << 1260 << true;
  }
  void textsAcrossBlocks() {
    QFETCH(int, col);
    QFETCH(int, channel);
    QFETCH(int, at);
    QFETCH(bool, readBack);
    const QString text = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD");  // 40 bytes
    // Eight empty channels apart from the cell under test; head type 3 is KX-D, so channels 5 to 8
    // are digital.
    std::vector<ChannelCells> cells(8);
    cells[size_t(channel - 1)][size_t(col)] = text;
    const Record r = PackRecord(Head{std::nullopt, 1, 3}, cells, english());
    QCOMPARE(bytes(r, at, 40), text.toLatin1());
    // Read back whole, whatever block holds which part.
    const ChannelTexts t = UnpackChannel(r, 3, channel, english());
    QCOMPARE(t.cells[size_t(col)].has_value(), readBack);
    if (readBack) QCOMPARE(t.cells[size_t(col)]->toString(), text);
  }

  void doubleByteTextIsNeverCut() {
    // 39 letters and one character of two bytes: the character does not fit
    // and is left out whole, not cut in half.
    std::vector<ChannelCells> cells(2);
    // 39 one-byte letters plus a character that takes two bytes in the encoding PackRecord uses:
    // 41 bytes for a 40-byte field.
    cells[0][Name] = QString(39, QLatin1Char('a')) + QStringLiteral("温");
    const Record r = PackRecord(Head{std::nullopt, 1, 1}, cells, english());
    // The fortieth byte stays 0xFF instead of holding half of the character.
    QCOMPARE(bytes(r, 100, 40), QByteArray(39, 'a') + char(0xFF));
  }

  void valuesTheRecordCannotHoldAreRefused_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    // Tenths must fit a signed 16-bit value: 3276.8 gives 32768, one above 32767, and -3276.9
    // gives -32769, one below -32768.
    QTest::newRow("maximum beyond 16 bits of tenths") << int(Max) << "3276.8";
    QTest::newRow("minimum below") << int(Min) << "-3276.9";
    // Confirmation time is unsigned 16-bit, so only 0 to 65535 fit.
    QTest::newRow("confirmation time above 65535") << int(Time) << "99999";
    QTest::newRow("negative confirmation time") << int(Time) << "-1";
    QTest::newRow("limit that is no number") << int(High) << "abc";
  }
  void valuesTheRecordCannotHoldAreRefused() {
    QFETCH(int, col);
    QFETCH(QString, text);
    std::vector<ChannelCells> cells(2);
    cells[0][size_t(col)] = text;
    // PackRecord throws instead of truncating or wrapping; the result is cast to void because only
    // the throw is tested.
    QVERIFY_THROWS_EXCEPTION(params::ConversionError, (void)PackRecord(Head{std::nullopt, 1, 1}, cells, english()));
  }

  void unpackShowsWhatWasPacked_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("expected");  // name|type|max|min|high|low|time|rec|r1|r2|hsms|lsms|rsms
    QTest::newRow("analog channel with decimals")
        << "level|0~5V|25.3|-0.5|20|1|120|1|0|1|hi|lo|ok" << 3 << "level|0~5V|25.3|-0.5|20|1|120|1|-|1|hi|lo|ok";
    QTest::newRow("code 0 reads as its own text")
        << "off|close|0|0|0|0|0|0|0|0|-|-|-" << 1 << "off|关闭|0|0|0|0|0|-|-|-|||";
    QTest::newRow("digital channel: no ranges, no low SMS read back")
        << "door|NC|1|2|-|-|3|0|1|0|open|low|closed" << 6 << "door|NC|-|-|-|-|3|-|1|-|open|-|closed";
    QTest::newRow("disabled input stays as cleared")
        << "x|disable|0|0|0|0|-|0|0|0|-|-|-" << 2 << "x|-|0|0|0|0|-|-|-|-|||";
  }
  void unpackShowsWhatWasPacked() {
    QFETCH(QString, given);
    QFETCH(int, channel);
    QFETCH(QString, expected);
    std::vector<ChannelCells> cells(8);
    // channelOf is needed because the QFETCH above declares a local int named channel, which hides
    // the free function.
    cells[size_t(channel - 1)] = channelOf(given);
    const Record r = PackRecord(Head{std::nullopt, 9, 3}, cells, english());
    const ChannelTexts t = UnpackChannel(r, 3, channel, english());
    const Col order[] = {Name, Type, Max, Min, High, Low, Time, Recovery, Relay1, Relay2, HighSms, LowSms, RecoverySms};
    QStringList got;
    for (Col c : order) {
      const auto& v = t.cells[size_t(c)];
      // Bool cells show as "1" or "0" and other cells as text; a missing optional shows as "-".
      got << (v ? (v->typeId() == QMetaType::Bool ? (v->toBool() ? "1" : "0") : v->toString()) : QStringLiteral("-"));
    }
    QCOMPARE(got.join(QLatin1Char('|')), expected);
  }

  void typeChoices_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("choices");
    QTest::newRow("KX-B row 0") << 1 << 0 << "temperature|disable";
    QTest::newRow("KX-B row 1") << 1 << 1 << "humidity|disable";
    // KX-B has two channels, so row 2 offers nothing.
    QTest::newRow("KX-B row 2 has none") << 1 << 2 << "";
    QTest::newRow("KX-C row 3") << 2 << 3 << "0~5V|4~20mA|disable";
    QTest::newRow("KX-D row 0") << 3 << 0 << "0~5V|4~20mA|disable";
    // KX-D rows 4 to 7 are digital and offer NO, NC or disable; rows 0 to 3 offer the analog
    // choices.
    QTest::newRow("KX-D row 7") << 3 << 7 << "NO|NC|disable";
    QTest::newRow("KX-A has none") << 0 << 0 << "";
  }
  void typeChoices() {
    QFETCH(int, type);
    QFETCH(int, row);
    QFETCH(QString, choices);
    QCOMPARE(TypeChoices(type, row, english()).join(QLatin1Char('|')), choices);
  }

  // The window's combo editor of the type column offers the row's choices,
  // in the language in force; a row without choices keeps the last list.
  void typeEditorChoicesInTheWindow() {
    // Full application rig with an English locale, so the combo lists use English captions.
    test::AppRig a(QStringLiteral("English (United States)"));
    WidgetFields& f = a.app.form1().fields();
    // Setting the index through the widget layer runs the same slave-type handling as a user
    // choice; the test then checks the defaults it writes, such as row 1's "humidity".
    f.setIndex(QStringLiteral("cbb118"), 2);
    ui::GridModel* m = ui::gridModel(f, "onehalf");
    QVERIFY(m);
    const int type = m->columnOf(u"type_col");
    QCOMPARE(m->choicesAt(m->index(0, type)).join(QLatin1Char('|')), QStringLiteral("temperature|disable"));
    QCOMPARE(m->choicesAt(m->index(3, type)).join(QLatin1Char('|')), QStringLiteral("0~5V|4~20mA|disable"));
    // Row 9 has no choices of its own, so the editor repeats the list asked for last, which was
    // row 3's.
    QCOMPARE(m->choicesAt(m->index(9, type)).join(QLatin1Char('|')), QStringLiteral("0~5V|4~20mA|disable"));
    QCOMPARE(f.cell(QStringLiteral("onehalf"), 1, QStringLiteral("type_col")).toString(), QStringLiteral("humidity"));
  }

  // ---- the channel grid's range checks

  void rangeChecks_data() {
    QTest::addColumn<QString>("row");  // max|min|high|low cells of row 0, "-" for none
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // A high limit must lie within minimum to maximum inclusive; both bounds must be set and the
    // maximum must not be below the minimum.
    QTest::newRow("high 80 within 80 … -40") << "80|-40|-|-" << int(High) << "80" << true;
    QTest::newRow("high -40 within") << "80|-40|-|-" << int(High) << "-40" << true;
    QTest::newRow("high 81 above the maximum") << "80|-40|-|-" << int(High) << "81" << false;
    QTest::newRow("high -41 below the minimum") << "80|-40|-|-" << int(High) << "-41" << false;
    QTest::newRow("high without a minimum") << "80|-|-|-" << int(High) << "10" << false;
    QTest::newRow("high with maximum below minimum") << "10|20|-|-" << int(High) << "15" << false;
    // The maximum cell is parsed as a decimal number, so 25 passes against 25.5.
    QTest::newRow("decimal maximum read as its number") << "25.5|0|-|-" << int(High) << "25" << true;
    // A low limit must be at least the minimum and at most the high limit, and it needs a high
    // limit to compare against.
    QTest::newRow("low under the high limit") << "80|-40|50|-" << int(Low) << "-40" << true;
    QTest::newRow("low above the high limit") << "80|-40|50|-" << int(Low) << "51" << false;
    QTest::newRow("low below the minimum") << "80|-40|50|-" << int(Low) << "-41" << false;
    QTest::newRow("low without a high limit") << "80|-40|-|-" << int(Low) << "0" << false;
    // A new maximum must not fall below the high limit; a new minimum must not rise above the low
    // limit; with no other cells set, any number passes.
    QTest::newRow("maximum above both limits") << "80|-40|50|-10" << int(Max) << "50" << true;
    QTest::newRow("maximum below the high limit") << "80|-40|50|-10" << int(Max) << "49" << false;
    QTest::newRow("maximum alone") << "-|-|-|-" << int(Max) << "-5" << true;
    QTest::newRow("minimum above the low limit") << "80|-40|50|-10" << int(Min) << "-9" << false;
    QTest::newRow("minimum at the low limit") << "80|-40|50|-10" << int(Min) << "-10" << true;
    QTest::newRow("text that is no number") << "80|-40|-|-" << int(High) << "x" << false;
  }
  void rangeChecks() {
    QFETCH(QString, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // A fresh rig for each row, so cells from one case never leak into the next.
    test::EngineRig r;
    const QStringList cells = row.split(QLatin1Char('|'));
    const Col cols[] = {Max, Min, High, Low};
    for (int i = 0; i < 4; ++i)
      if (cells[i] != QLatin1String("-")) r.fields.setCell(kGrid, 0, gridCol(cols[i]), cells[i]);
    const tsingleregister& sr = *r.form.command<Slot::singleregister>();
    bool got = false;
    switch (col) {
      case High:
        got = sr.CheckHighLimit(0, text);
        break;
      case Low:
        got = sr.CheckLowLimit(0, text);
        break;
      case Max:
        got = sr.CheckMaximum(0, text);
        break;
      // The default branch covers Min, the last of the four columns.
      default:
        got = sr.CheckMinimum(0, text);
        break;
    }
    QCOMPARE(got, ok);
  }

  // ---- slave type defaults and mapping addresses

  void slaveTypeDefaults_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("row");
    // Expected address, name, type, ranges, time and SMS defaults of one row; "-" stands for a
    // null cell.
    QTest::addColumn<QString>("expected");  // address|name|type|max|min|high|low|time|hsms|lsms|rsms
    QTest::newRow("KX-B temperature") << 1 << 1 << 0
                                      << "9|channel9|temperature|80|-40|0|0|0|High Alarm SMS|Low Alarm SMS|recovery";
    QTest::newRow("KX-B humidity") << 1 << 1 << 1
                                   << "10|channel10|humidity|100|0|0|0|0|High Alarm SMS|Low Alarm SMS|recovery";
    QTest::newRow("KX-C analog") << 2 << 1 << 3 << "12|channel12|0~5V|0|0|0|0|0|High Alarm SMS|Low Alarm SMS|recovery";
    QTest::newRow("KX-D first channel is analog")
        << 3 << 2 << 0 << "17|channel17|0~5V|0|0|0|0|0|High Alarm SMS|Low Alarm SMS|recovery";
    // KX-D row 7 on terminal 3 gives (3 - 1) * 8 + 8 = 24; digital rows get no ranges or limits,
    // "alarm" as high SMS and no low SMS.
    QTest::newRow("KX-D digital channel") << 3 << 2 << 7 << "24|channel24|NO|-|-|-|-|0|alarm|-|recovery";
  }
  void slaveTypeDefaults() {
    QFETCH(int, type);
    QFETCH(int, serial);
    QFETCH(int, row);
    QFETCH(QString, expected);
    test::EngineRig r;
    r.captions.setLang(Lang::English);
    tformope& ope = *r.form.commands().formope();
    // The second argument is an index into cbb117's list, and that list starts at "1" for these
    // types, so index 1 selects terminal 2.
    ope.ApplySlaveType(type, serial);  // serial index 1: "2" for acquisition types
    QCOMPARE(r.fields.lists[QStringLiteral("cbb117")].first(), QStringLiteral("1"));
    QCOMPARE(r.fields.text(QStringLiteral("cbb117")), QString::number(serial + 1));
    QCOMPARE(r.fields.visible.value(QStringLiteral("cxgrd1")), true);
    const Col order[] = {Address, Name, Type, Max, Min, High, Low, Time, HighSms, LowSms, RecoverySms};
    QStringList got;
    for (Col c : order) {
      const QVariant v = r.fields.cell(kGrid, row, gridCol(c));
      got << (params::CellIsNull(v) ? QStringLiteral("-") : v.toString());
    }
    QCOMPARE(got.join(QLatin1Char('|')), expected);
    // Every default row starts with recovery and both relays unticked, stored as false rather than
    // left null.
    for (Col c : {Recovery, Relay1, Relay2}) QCOMPARE(r.fields.cell(kGrid, row, gridCol(c)), QVariant(false));
  }

  void transparentTypeHidesTheGrid() {
    test::EngineRig r;
    r.form.commands().formope()->ApplySlaveType(0, 0);
    // KX-A fills the terminal list with 51 to 100, fifty entries, instead of starting at 1.
    QCOMPARE(r.fields.lists[QStringLiteral("cbb117")].size(), 50);
    QCOMPARE(r.fields.lists[QStringLiteral("cbb117")].first(), QStringLiteral("51"));
    QCOMPARE(r.fields.lists[QStringLiteral("cbb117")].last(), QStringLiteral("100"));
    for (const char* n : {"cxgrd1", "Button12", "lbl106", "edt65"})
      QCOMPARE(r.fields.visible.value(QString::fromLatin1(n), true), false);
    QVERIFY(params::CellIsNull(r.fields.cell(kGrid, 0, gridCol(Name))));  // no defaults for KX-A
  }

  void mappingAddressesFollowTheLanguage_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("stem");
    QTest::newRow("English") << int(Lang::English) << "channel";
    QTest::newRow("Chinese") << int(Lang::Chinese) << "通道";
  }
  void mappingAddressesFollowTheLanguage() {
    QFETCH(int, lang);
    QFETCH(QString, stem);
    test::EngineRig r;
    r.captions.setLang(Lang(lang));
    r.form.commands().formope()->ApplyMappingAddresses(3, 3);
    for (int c = 1; c <= 8; ++c) {
      // Channel c of terminal 3 maps to 16 + c: 17 to 24.
      QCOMPARE(r.fields.cell(kGrid, c - 1, gridCol(Address)).toInt(), 16 + c);
      // The name stem follows the captions' language while the number stays the address.
      QCOMPARE(r.fields.cell(kGrid, c - 1, gridCol(Name)).toString(), stem + QString::number(16 + c));
    }
    // The grid has eight channel rows, so row 8 is never filled.
    QVERIFY(params::CellIsNull(r.fields.cell(kGrid, 8, gridCol(Address))));
    r.form.commands().formope()->ApplyMappingAddresses(4, 0);  // KX-A: nothing
    // The second call, marked for KX-A, left row 0 at 17, so earlier mappings remain.
    QCOMPARE(r.fields.cell(kGrid, 0, gridCol(Address)).toInt(), 17);
  }

  // ---- transfers

  void writeSendsSixBlocksAndTheGatewayKeepsTheRecord() {
    SimRig s;
    // KX-D, with terminal 100, mode index 0 (disabled), and the period field disabled so it adds
    // no period byte.
    s.setType(3);
    s.r.fields.texts[QStringLiteral("cbb117")] = QStringLiteral("100");
    s.r.fields.indexes[QStringLiteral("cbb116")] = 0;
    s.r.fields.enabled[QStringLiteral("edt67")] = false;
    // Every cell is emptied first, except names "ch0" to "ch7", so leftovers from the defaults
    // cannot show up in the record.
    for (int row = 0; row < 8; ++row)
      for (size_t c = 0; c < kChannelColumns.size(); ++c)
        s.r.fields.setCell(kGrid, row, gridCol(Col(c)),
                           c == size_t(Name) ? QVariant(QStringLiteral("ch%1").arg(row)) : QVariant());
    // Row 4 is channel 5, whose attribute byte sits at 76 + 4 = 80 and, with recovery and relay 2
    // ticked, must read 0x60.
    s.r.fields.setCell(kGrid, 4, gridCol(Relay2), true);
    s.r.fields.setCell(kGrid, 4, gridCol(Recovery), true);
    WriteRegisterConfig(s.r.form);
    s.run();
    // Only one message for the whole write: one success box, then nothing.
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(s.r.dialogs.take(), QString());
    QCOMPARE(int(s.r.line.written.size()), 6);
    for (int b = 1; b <= 6; ++b) {
      const QByteArray f = s.r.takeSent();
      // Each frame carries one 256-byte block plus 9 bytes of framing, with the write code 0x82 in
      // byte 1.
      QCOMPARE(f.size(), 256 + 9);
      QCOMPARE(uint8_t(f[1]), uint8_t(0x82));
      // The six blocks are sent in order, from terminal 100's base address onwards.
      QCOMPARE(frameAddress(f), uint32_t(0x1000 + 99 * 0x800 + (b - 1) * 0x100));
    }
    const QByteArray stored = s.gateway.read(BlockAddress(100, 1), kRecordSize);
    // Head: mode left unwritten, number 0x64 = 100, KX-D's type code, byte 3 untouched.
    QCOMPARE(stored.left(4).toHex(' '), QByteArray("ff 64 05 ff"));
    QCOMPARE(uint8_t(stored[80]), uint8_t(0x60));
    // Channel 4's name "ch3" sits at 100 + 3 * 40 = 220 and is not zero-terminated: the next byte
    // stays 0xFF.
    QCOMPARE(stored.mid(100 + 3 * 40, 4), QByteArray("ch3") + char(0xFF));
    // The engine unlocks every button once the write ends.
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  void workingModeByte_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("edt67Enabled");
    QTest::addColumn<QString>("edt67");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("disabled mode") << 0 << false << "" << hx("FF 05 03");
    // Master polling writes its item number 01 when no period is enabled.
    QTest::newRow("master polling: its item, number and type in place") << 1 << false << "" << hx("01 05 03");
    // An enabled period field writes its value instead, so 120 becomes 0x78.
    QTest::newRow("period after a parameter write") << 1 << true << "120" << hx("78 05 03");
    // An enabled but empty period leaves the mode byte unwritten.
    QTest::newRow("empty period writes nothing") << 1 << true << "" << hx("FF 05 03");
  }
  void workingModeByte() {
    QFETCH(int, mode);
    QFETCH(bool, edt67Enabled);
    QFETCH(QString, edt67);
    QFETCH(QByteArray, head);
    SimRig s;
    s.setType(1);
    s.r.fields.indexes[QStringLiteral("cbb116")] = mode;
    s.r.fields.enabled[QStringLiteral("edt67")] = edt67Enabled;
    s.r.fields.texts[QStringLiteral("edt67")] = edt67;
    WriteRegisterConfig(s.r.form);
    s.run();
    // Terminal 5 comes from SimRig's default in cbb117; type 1 writes KX-B's code 03.
    QCOMPARE(s.gateway.read(BlockAddress(5, 1), 3).toHex(' '), head.toHex(' '));
  }

  void refusedWritesSendNothing_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("cell");  // max of channel 1
    QTest::addColumn<QString>("message");
    // Terminal numbers outside 1 to 100 are refused before any frame is built.
    QTest::newRow("terminal 0") << "0"
                                << "80"
                                << "dialog:out of range";
    QTest::newRow("terminal 101") << "101"
                                  << "80"
                                  << "dialog:out of range";
    QTest::newRow("terminal 1000") << "1000"
                                   << "80"
                                   << "dialog:out of range";
    // A non-numeric terminal number reports the conversion error's own text.
    QTest::newRow("serial that is no number") << "x"
                                              << "80"
                                              << "error:'x' is not a valid integer value";
    QTest::newRow("maximum that is no number") << "5"
                                               << "8o"
                                               << "error:'8o' is not a valid floating point value";
  }
  void refusedWritesSendNothing() {
    QFETCH(QString, serial);
    QFETCH(QString, cell);
    QFETCH(QString, message);
    SimRig s;
    s.setType(1);
    s.r.fields.texts[QStringLiteral("cbb117")] = serial;
    s.r.fields.setCell(kGrid, 0, gridCol(Max), cell);
    WriteRegisterConfig(s.r.form);
    s.run();
    QCOMPARE(s.r.dialogs.take(), message);
    // A refused write sends nothing at all and still re-enables the buttons.
    QVERIFY(s.r.line.written.empty());
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  void readShowsTheRecordInTheGrid() {
    SimRig s;
    // The simulator is preloaded with configured first-generation terminals; the values below are
    // the ones it holds for terminal 3.
    s.gateway.loadFirstGenTerminals();
    // Type 0 is set on purpose, to show that the type code in the record replaces the combo's
    // choice.
    s.setType(0);
    s.r.fields.texts[QStringLiteral("cbb117")] = QStringLiteral("3");
    ReadRegisterConfig(s.r.form);
    s.run();
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(s.r.fields.index(QStringLiteral("cbb118")), 2);  // the record's KX-C
    QCOMPARE(s.r.fields.visible.value(QStringLiteral("cxgrd1")), true);
    // Terminal 3's first channel maps to (3 - 1) * 8 + 1 = 17.
    QCOMPARE(s.text(0, Address), QStringLiteral("17"));
    QCOMPARE(s.text(2, Name), QStringLiteral("Tank level"));
    QCOMPARE(s.text(2, Type), QStringLiteral("0~5V"));
    QCOMPARE(s.text(3, Type), QStringLiteral("4~20mA"));
    QCOMPARE(s.text(2, Max), QStringLiteral("10"));
    QCOMPARE(s.text(0, Min), QStringLiteral("-40"));
    QCOMPARE(s.text(0, High), QStringLiteral("60"));
    QCOMPARE(s.text(3, Time), QStringLiteral("5"));
    QCOMPARE(s.cell(2, Relay2), QVariant(true));
    QCOMPARE(s.cell(2, Relay1), QVariant(false));
    QCOMPARE(s.text(3, LowSms), QStringLiteral("Pressure low"));
    QCOMPARE(s.text(3, RecoverySms), QStringLiteral("Pressure normal"));
    QVERIFY(params::CellIsNull(s.cell(4, Name)));  // KX-C has four channels
  }

  void readAllPlacesTheConfiguredTerminals() {
    SimRig s;
    s.gateway.loadFirstGenTerminals();
    // Reads all 100 terminals, six blocks each, hence 600 requests; the long run gives every
    // answer time to arrive.
    ReadAllRegisterConfigsOf(s.r.form);
    s.run(120000);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:All records to read"));
    // The summary box comes once; no cap warning appears, since only four terminals are placed.
    QCOMPARE(s.r.dialogs.take(), QString());  // once, and no cap message
    QCOMPARE(int(s.r.line.written.size()), 600);
    const int ids[] = {2, 3, 5, 51};
    const char* types[] = {"KX-B", "KX-C", "KX-D", "KX-A"};
    // Configured terminals land in rows 0 to 3 in order of their numbers, with serials 1 to 4.
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(s.r.fields.cell(kList, row, QStringLiteral("id_c")).toInt(), ids[row]);
      QCOMPARE(s.r.fields.cell(kList, row, QStringLiteral("serial_c")).toInt(), row + 1);
      QCOMPARE(s.r.fields.cell(kList, row, QStringLiteral("deceivetype_c")).toString(), QLatin1String(types[row]));
    }
    QVERIFY(params::CellIsNull(s.r.fields.cell(kList, 4, QStringLiteral("id_c"))));
    QCOMPARE(s.r.fields.cell(kList, 2, QStringLiteral("channel_nc5")).toString(), QStringLiteral("Cabinet door"));
    QCOMPARE(s.r.fields.cell(kList, 2, QStringLiteral("attrib35")), QVariant(true));
    // Terminal 2's second channel maps to (2 - 1) * 8 + 2 = 10.
    QCOMPARE(s.r.fields.cell(kList, 0, QStringLiteral("mapadd2")).toInt(), 10);
    QVERIFY(params::CellIsNull(s.r.fields.cell(kList, 0, QStringLiteral("mapadd3"))));  // KX-B has two channels
    QCOMPARE(s.r.form.commands().formope()->placedCount(), 4);
    QCOMPARE(s.r.fields.texts.value(QStringLiteral("rzstspn3")), QStringLiteral("current reg/all:99/100"));
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  // Three requests in a row without an answer: the gateway has stopped
  // answering, and the read ends instead of timing out 100 terminals.
  void readAllStopsAtASilentGatewayWithoutPlacingAnything() {
    SimRig s;
    s.gateway.loadFirstGenTerminals();
    s.gateway.setSilent(true);
    ReadAllRegisterConfigsOf(s.r.form);
    // Long enough for a 2000 ms wait on each of the 100 terminals, so an early stop is proven by
    // the count of frames and not by timing.
    s.run(100 * 2000 + 5000);
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:   The gateway stopped answering: 0 of 100 terminals were read!"));
    QCOMPARE(s.r.dialogs.take(), QString());
    QCOMPARE(int(s.r.line.written.size()), 3);  // one request for each of terminals 1 to 3
    QCOMPARE(s.r.form.commands().formope()->placedCount(), 0);
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  void readAllLeavesOutATerminalWithABrokenBlock() {
    SimRig s;
    s.gateway.loadFirstGenTerminals();
    // Terminal 1 is unwritten; the fourth answer is terminal 1's block 4, the
    // seventh terminal 2's first block, which arrives with a broken check byte.
    s.r.line.setGateway(nullptr);
    ReadAllRegisterConfigsOf(s.r.form);
    int answered = 0;
    // Each request is answered as it is sent, and the loop ends once the engine has nothing more
    // to send.
    for (int i = 0; i < 600 && !s.r.line.written.empty(); ++i) {
      const QByteArray req = s.r.takeSent();
      const uint32_t a = frameAddress(req);
      QByteArray data = s.gateway.read(a, 256);
      // Read answers use the code 0x83 and carry the 256 bytes stored at the requested address.
      QByteArray answer = buildFrame(0x83, a, data);
      // XOR with 0x55 changes the last byte, the check byte, so the seventh answer fails its
      // check.
      if (++answered == 7) answer[answer.size() - 1] = char(answer.back() ^ 0x55);
      s.r.line.inject(answer);
      // A 1 ms tick lets the engine handle the injected answer and send its next request.
      s.run(1);
    }
    QCOMPARE(s.r.dialogs.take(), QStringLiteral("box:   Loading ended: 1 of 100 terminals could not be read!"));
    QCOMPARE(s.r.dialogs.take(), QString());
    // The broken block drops only terminal 2; reading continues, so row 0 now holds terminal 3.
    QCOMPARE(s.r.form.commands().formope()->placedCount(), 3);  // 3, 5 and 51; not 2
    QCOMPARE(s.r.fields.cell(kList, 0, QStringLiteral("id_c")).toInt(), 3);
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  void refusedWriteIsNoSuccess() {
    test::EngineRig r;
    r.openPort();
    r.fields.indexes[QStringLiteral("cbb118")] = 1;
    r.fields.texts[QStringLiteral("cbb117")] = QStringLiteral("4");
    WriteRegisterConfig(r.form);
    for (int b = 1; b <= 6; ++b) {
      const QByteArray req = r.takeSent();
      QCOMPARE(frameAddress(req), BlockAddress(4, b));
      // Each block is answered as it is sent; "01" counts as usable and block 3's "00" does not,
      // yet all six blocks are still sent.
      r.line.inject(buildFrame(0x82, frameAddress(req), hx(b == 3 ? "00" : "01")));
    }
    // Failures are counted and reported once, at the end, and never as a success.
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:   Failed: 1 of 6 answers were not usable!"));
    QCOMPARE(r.dialogs.take(), QString());
    QVERIFY(r.allButtonsEnabled(true));
  }

  void silentLastBlockReportsOneTimeout() {
    // The last block of a write waits for its answer and for the gateway's
    // feedback at once; silence is reported once, by the response time-out.
    test::EngineRig r;
    r.openPort();
    r.fields.indexes[QStringLiteral("cbb118")] = 2;
    r.fields.texts[QStringLiteral("cbb117")] = QStringLiteral("1");
    WriteRegisterConfig(r.form);
    // Blocks 1 to 5 are answered; block 6 is sent and left without an answer.
    for (int b = 1; b <= 5; ++b) {
      const QByteArray req = r.takeSent();
      r.line.inject(buildFrame(0x82, frameAddress(req), hx("01")));
    }
    QCOMPARE(frameAddress(r.takeSent()), BlockAddress(1, 6));
    // After the last block the command is already waiting for the gateway's feedback as well as
    // the block's answer.
    QVERIFY(r.form.command<Slot::singleregister>()->listening());
    r.clock.advanceMs(5000);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QCOMPARE(r.dialogs.take(), QString());
    // The response time-out also ends the listening phase and stops tmr3, so the feedback time-out
    // cannot report the same silence again.
    QVERIFY(!r.form.command<Slot::singleregister>()->listening());
    QVERIFY(!r.form.tmr3->enabled());
    QVERIFY(r.allButtonsEnabled(true));
  }

  void feedbackTimeoutEndsAListeningPhaseNobodyAnswers() {
    test::EngineRig r;
    tsingleregister& sr = *r.form.command<Slot::singleregister>();
    sr.StartListening();
    // The UI is locked after listening starts, so the check below shows that the feedback time-out
    // is what unlocks it.
    r.form.LockUi();
    // 2500 ms is enough to reach the feedback time-out with no frame on the line.
    r.clock.advanceMs(2500);
    QCOMPARE(r.dialogs.take(), QStringLiteral("dialog:     feedback time out   "));
    QVERIFY(!sr.listening());
    QVERIFY(!r.form.tmr3->enabled());
    QVERIFY(r.allButtonsEnabled(true));
  }

  void stopEndsTheReadAll() {
    SimRig s;
    s.gateway.loadFirstGenTerminals();
    ReadAllRegisterConfigsOf(s.r.form);
    // 40 ms lets the first requests go out before the stop.
    s.run(40);
    StopRegisterConfigs(s.r.form);
    const size_t sent = s.r.line.written.size();
    s.run(10000);
    QCOMPARE(s.r.line.written.size(), sent);  // the answer still on its way sends nothing more
    // Every frame sent lies below 0x1600, the address just past terminal 1's block 6.
    for (const QByteArray& f : s.r.line.written) QVERIFY(frameAddress(f) < 0x1600);  // never terminal 0
    QVERIFY(s.r.allButtonsEnabled(true));
  }

  // ---- the first-generation list

  void placingKeepsOneRowPerTerminal() {
    test::EngineRig r;
    tformope& ope = *r.form.commands().formope();
    r.fields.indexes[QStringLiteral("cbb118")] = 1;
    // Terminals 7, 8 and 9 fill rows 0, 1 and 2.
    for (int n : {7, 8, 9}) ope.PlaceTerminalRow(n);
    ope.ClearTerminalRow(0);
    ope.ClearTerminalRow(1);
    QCOMPARE(ope.placedCount(), 1);
    // Terminal 9 is looked up first, so a known terminal is refilled in its row and does not move
    // to the freed row 0.
    ope.PlaceTerminalRow(9);  // still in row 2: filled there, not placed twice
    QCOMPARE(ope.placedCount(), 1);
    QCOMPARE(r.fields.cell(kList, 2, QStringLiteral("id_c")).toInt(), 9);
    QVERIFY(params::CellIsNull(r.fields.cell(kList, 0, QStringLiteral("id_c"))));
    // Clearing a row that is already empty must not lower the count.
    ope.ClearTerminalRow(0);  // an empty row gives nothing back
    QCOMPARE(ope.placedCount(), 1);
    // ClearPlacedRows empties every placed row and sets the count to zero.
    ope.ClearPlacedRows();
    QVERIFY(params::CellIsNull(r.fields.cell(kList, 2, QStringLiteral("id_c"))));
    QCOMPARE(ope.placedCount(), 0);
  }

  void theListHoldsFiftyTerminals() {
    test::EngineRig r;
    tformope& ope = *r.form.commands().formope();
    for (int n = 1; n <= 50; ++n) ope.PlaceTerminalRow(n);
    QCOMPARE(r.dialogs.take(), QString());
    // A terminal already in the list is updated even at the 50-row cap and raises no warning.
    ope.PlaceTerminalRow(20);  // known: updated in place even when the list is full
    QCOMPARE(r.dialogs.take(), QString());
    // A new terminal beyond 50 is refused with the cap message and the list stays as it was.
    ope.PlaceTerminalRow(51);
    QCOMPARE(r.dialogs.take(), QStringLiteral("dialog:   Record the cap   "));
    QCOMPARE(ope.placedCount(), 50);
    QCOMPARE(r.fields.cell(kList, 49, QStringLiteral("id_c")).toInt(), 50);
  }

  void deleteSendsTheRowsTerminalNumber_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("message");
    // The command names the terminal number held in the row, 42, not the row index 1, and ends
    // with CR LF.
    QTest::newRow("yes") << true << "DELDEV=42\r\n"
                         << "box:    Success!   ";
    // Answering no sends nothing, reports the cancel, and leaves the row in place.
    QTest::newRow("no") << false << ""
                        << "dialog:   Cancel the change!";
  }
  void deleteSendsTheRowsTerminalNumber() {
    QFETCH(bool, yes);
    QFETCH(QString, sent);
    QFETCH(QString, message);
    test::EngineRig r;
    r.openPort();
    tformope& ope = *r.form.commands().formope();
    ope.PlaceTerminalRow(5);
    ope.PlaceTerminalRow(42);
    r.dialogs.yes = yes;
    ope.DeleteFirstGenTerminal(1);
    QCOMPARE(r.dialogs.take(), QStringLiteral("ask:Delete the selected device configuration?"));
    QCOMPARE(r.dialogs.take(), message);
    QCOMPARE(QString::fromLatin1(r.takeSent()), sent);
    // Only a confirmed delete clears the row; row 0 with terminal 5 is never touched.
    QCOMPARE(params::CellIsNull(r.fields.cell(kList, 1, QStringLiteral("id_c"))), yes);
    QCOMPARE(r.fields.cell(kList, 0, QStringLiteral("id_c")).toInt(), 5);
  }

  void deleteOfAnEmptyRowOrOverAClosedPort() {
    test::EngineRig r;
    tformope& ope = *r.form.commands().formope();
    // An empty row is rejected before the question, so no confirmation is asked.
    ope.DeleteFirstGenTerminal(3);
    QCOMPARE(r.dialogs.take(), QStringLiteral("dialog:   no deviceno NO.!"));
    ope.PlaceTerminalRow(6);
    ope.DeleteFirstGenTerminal(0);  // port closed
    QCOMPARE(r.dialogs.take(), QStringLiteral("ask:Delete the selected device configuration?"));
    // With the port closed, the question is still asked, then the open failure is reported and the
    // row is kept.
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:Com Port Open Failure"));
    QCOMPARE(r.dialogs.take(), QString());  // no success claimed
    QCOMPARE(r.fields.cell(kList, 0, QStringLiteral("id_c")).toInt(), 6);
  }

 private:
  // Reaches the free function channel from test slots where a QFETCH'd int named channel hides it.
  static ChannelCells channelOf(const QString& s) { return channel(s); }
};

// Runs every private slot in order; each *_data slot supplies the rows for the slot of the same
// name.
QTEST_MAIN(TstSingleRegister)
#include "tst_singleregister.moc"

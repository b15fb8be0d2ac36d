// The gateway parameter image: every field from its controls to its bytes
// and back, the layout as a whole, and a read followed by a write.
#include <QRandomGenerator>
#include <QTest>

#include "params/fieldrules.h"
#include "params/image.h"
#include "support/hex.h"
#include "support/memoryfields.h"

using namespace gx;
using namespace gx::params;

namespace {

using test::hx;
// Returns n bytes of 0x00, used to pad texts and packets to their field widths.
QByteArray zeros(int n) { return QByteArray(n, '\0'); }
// Gives the text followed by zeros up to width. For example, "abc" with width 22 is 3 bytes and
// then 19 zeros; a text that already fills the width gets no zero after it.
QByteArray text0(const char* t, int width) {
  QByteArray b(t);
  return b + zeros(width - int(b.size()));
}
// Builds the 52-byte form a packet takes in the image: the payload padded with zeros to 50 bytes,
// then a length byte at 50 and the HEX flag at 51. For example, "ACK" becomes 3 bytes, 47 zeros,
// 0x03 and 0x00.
QByteArray packet(const QByteArray& payload, int length, bool hex) {
  return payload + zeros(50 - int(payload.size())) + char(length) + char(hex ? 1 : 0);
}

// Fields as the window starts them: combos with their item counts.
struct Fields {
  // Holds texts, checks, indexes, lists and captions by control name, standing in for the window's
  // controls.
  test::MemoryFields m;
  // Lets a Fields be passed wherever the image code takes a FieldAccess&.
  operator FieldAccess&() { return m; }
  // Each timer t gets four combos whose item counts (8, 24, 60, 3) match the limits readThenWrite
  // expects the Timer encoding to enforce. For t = 1 these are cbb13, cbb301, cbb311 and cbb16;
  // for t = 10 they are cbb49, cbb310, cbb320 and cbb52.
  Fields() {
    auto combo = [this](const QString& name, int items, int selected) {
      m.lists[name] = QStringList(items, QStringLiteral("item"));
      m.indexes[name] = selected;
    };
    for (int t = 1; t <= 10; ++t) {
      combo(QStringLiteral("cbb%1").arg(9 + 4 * t), 8, 0);
      combo(QStringLiteral("cbb%1").arg(300 + t), 24, 0);
      combo(QStringLiteral("cbb%1").arg(310 + t), 60, 0);
      combo(QStringLiteral("cbb%1").arg(12 + 4 * t), 3, 0);
    }
    // These four two-item combos feed the mode bytes at 374 and 375.
    for (const char* c : {"RzComboBox3", "RzComboBox2", "RzComboBox10", "RzComboBox9"}) combo(c, 2, 0);
    // RzComboBox11 starts with no selection (-1), which readThenWrite expects to come back as 0xFF
    // at offset 862.
    combo("RzComboBox11", 3, -1);
    combo("RzComboBox8", 3, 0);
  }
  // "name=text", "name=?1" (check box), "name=#2" (combo index), separated by ';'.
  void apply(const QString& assignments) {
    // SkipEmptyParts lets a row end with ';' or join two lists without producing an empty
    // assignment.
    for (const QString& a : assignments.split(';', Qt::SkipEmptyParts)) {
      // section('=', 1) keeps everything after the first '=', so "RzEdit26=" assigns an empty
      // text.
      const QString name = a.section('=', 0, 0), value = a.section('=', 1);
      // The prefix decides the kind: '?' is a check and '#' an index, so a text that begins with
      // either cannot be assigned this way.
      if (value.startsWith('?'))
        m.checks[name] = value.mid(1) == "1";
      else if (value.startsWith('#'))
        m.indexes[name] = value.mid(1).toInt();
      else
        m.texts[name] = value;
    }
  }
  // Reads the same syntax as apply and returns a message for the first control that differs, or an
  // empty string when all agree.
  QString mismatch(const QString& assignments) const {
    for (const QString& a : assignments.split(';', Qt::SkipEmptyParts)) {
      const QString name = a.section('=', 0, 0), value = a.section('=', 1);
      QString got;
      // A control that was never set reads as "?0", "#-1" or an empty text.
      if (value.startsWith('?'))
        got = m.checks.value(name) ? "?1" : "?0";
      else if (value.startsWith('#'))
        got = '#' + QString::number(m.indexes.value(name, -1));
      else
        got = m.texts.value(name);
      if (got != value) return QStringLiteral("%1: expected %2 got %3").arg(name, value, got);
    }
    return {};
  }
};

}  // namespace

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TstImage : public QObject {
  Q_OBJECT
 private slots:
  // The layout: the fields tile 0..1131 with no overlap, leaving only 0..3 and 6..7.
  void fieldsTileTheImage() {
    // Zero-initialized. A byte is marked 1 once a field covers it, so a second field on the same
    // byte is caught as an overlap.
    std::array<int, kImageSize> owner{};
    for (const ImageField& f : imageFields())
      for (int i = f.offset; i < f.offset + f.size; ++i) {
        // The range check has to come before owner is indexed, because a field reaching past
        // kImageSize would write outside the array.
        QVERIFY2(i < kImageSize, qPrintable(QString::number(f.offset)));
        QVERIFY2(owner[size_t(i)] == 0, qPrintable(QStringLiteral("overlap at %1").arg(i)));
        owner[size_t(i)] = 1;
      }
    for (int i = 0; i < kImageSize; ++i) {
      // Bytes 0 to 3, 6 and 7 are the only ones no field owns.
      const bool free = i < 4 || i == 6 || i == 7;
      QVERIFY2(owner[size_t(i)] == (free ? 0 : 1), qPrintable(QStringLiteral("offset %1").arg(i)));
    }
  }

  // Each field of the image: the controls' values, its bytes at its offset,
  // and what the controls show when the bytes are read back.
  // Every packet of the image is read and written with the HEX box the window
  // and the profile loader pair with its edit, and every such pair is a packet.
  void packetsUseTheHexPairs() {
    // Entries are "field/box" strings. Because both are sets compared with QCOMPARE, a packet
    // missing from either list fails the test, and duplicates collapse.
    QSet<QString> pairs;
    for (const params::BoxAndField& p : params::kHexPackets)
      pairs << QString::fromLatin1(p.field) + '/' + QString::fromLatin1(p.box);
    QSet<QString> packets;
    for (const params::ImageField& f : params::imageFields())
      if (f.enc == params::Enc::Packet)
        packets << QString::fromLatin1(f.names[0]) + '/' + QString::fromLatin1(f.names[1]);
    QCOMPARE(packets, pairs);
  }

  void rows_data() {
    // Each row sets controls, names the bytes expected at offset, and optionally gives what the
    // controls should show after reading those bytes back.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");  // what reading shows; empty: as set
    // 1234 is 0x04D2, stored low byte first as D2 04.
    QTest::newRow("4 device ID") << 4 << "RzEdit4=1234" << hx("D204") << "";
    // 300 is 0x012C, stored as 2C 01.
    QTest::newRow("8 report period") << 8 << "edt72=300" << hx("2C01") << "";
    QTest::newRow("12 hidden text") << 12 << "RzEdit39=abc" << text0("abc", 22) << "";
    QTest::newRow("34 description of 10") << 34 << "RzEdit8=0123456789" << text0("0123456789", 60) << "";
    const QByteArray sixty = QByteArray("0123456789").repeated(6);
    // Sixty characters fill the field exactly, so no terminating zero is written.
    QTest::newRow("34 description of 60, no 0x00") << 34 << "RzEdit8=" + QString::fromLatin1(sixty) << sixty << "";
    for (int r = 1; r <= 10; ++r) {
      // Row r sets edt(r+1) at offset 94 + 22(r-1), so number 10 is edt11 at 292, and the field is
      // padded to 22 bytes.
      const QByteArray number = "1380013800" + QByteArray::number(r);
      QTest::addRow("%d number %d", 94 + 22 * (r - 1), r)
          << 94 + 22 * (r - 1) << QStringLiteral("edt%1=%2").arg(r + 1).arg(QString::fromLatin1(number))
          << text0(number.constData(), 22) << "";
    }
    for (int r = 1; r <= 10; ++r) {
      // Columns 0, 3 and 8, and the hidden column 2 that is not in the image.
      const int base = 10 + 9 * (r - 1);
      // Column k of a number's row is bit k of its flag word, so columns 0, 3 and 8 give 0x09 in
      // the low byte and 0x01 in the high byte.
      const QString on =
          QStringLiteral("rzchckbx%1=?1;rzchckbx%2=?1;rzchckbx%3=?1").arg(base).arg(base + 3).arg(base + 8);
      // The hidden column base+2 is ticked but not stored, so it reads back unticked; the shown
      // list expects ?0 for it.
      QTest::addRow("%d flags of number %d", 314 + 2 * (r - 1), r)
          << 314 + 2 * (r - 1) << on + QStringLiteral(";rzchckbx%1=?1").arg(base + 2) << hx("0901")
          << on + QStringLiteral(";rzchckbx%1=?0").arg(base + 2);
    }
    for (int t = 1; t <= 10; ++t) {
      // Even timers are enabled. The enable box is rzchckbx(123+t), for example rzchckbx125 for
      // timer 2.
      const bool enabled = t % 2 == 0;
      const QString set = QStringLiteral("cbb%1=#%2;cbb%3=#%4;cbb%5=#%6;cbb%7=#%8;rzchckbx%9=?%10")
                              .arg(9 + 4 * t)
                              .arg(t % 8)
                              .arg(300 + t)
                              .arg(t + 10)
                              .arg(310 + t)
                              .arg(5 * t)
                              .arg(12 + 4 * t)
                              .arg(t % 3)
                              .arg(123 + t)
                              .arg(enabled ? 1 : 0);
      QByteArray entry;
      // Bit 7 is set when the timer is disabled, so t = 3 (disabled) gives 3 | 0x80 = 0x83 and t =
      // 2 gives 0x02.
      entry += char((t % 8) | (enabled ? 0 : 0x80));
      entry += char(t + 10);
      entry += char(5 * t);
      entry += char(t % 3);
      // Timer t occupies four bytes at 334 + 4(t-1), which is 370 for timer 10.
      QTest::addRow("%d timer %d", 334 + 4 * (t - 1), t) << 334 + 4 * (t - 1) << set << entry << "";
    }
    // Each mode byte carries two combos: both at index 1 give 0x81 and both at 0 give 0x00.
    QTest::newRow("374 cellular enabled, UDP") << 374 << "RzComboBox3=#1;RzComboBox2=#1" << hx("81") << "";
    QTest::newRow("374 cellular disabled, TCP") << 374 << "RzComboBox3=#0;RzComboBox2=#0" << hx("00") << "";
    QTest::newRow("375 Ethernet enabled, TCP") << 375 << "RzComboBox10=#1;RzComboBox9=#0" << hx("01") << "";
    QTest::newRow("375 Ethernet disabled, UDP") << 375 << "RzComboBox10=#0;RzComboBox9=#1" << hx("80") << "";
    QTest::newRow("376 cellular server") << 376 << "RzEdit27=gw.example.com" << text0("gw.example.com", 32) << "";
    QTest::newRow("408 cellular port 65535") << 408 << "RzEdit26=65535" << hx("FFFF") << "";
    // An empty port is written as 0 and comes back as the text "0", hence the explicit shown
    // column.
    QTest::newRow("408 empty port writes 0") << 408 << "RzEdit26=" << hx("0000") << "RzEdit26=0";
    QTest::newRow("410 heartbeat") << 410 << "RzEdit17=60" << hx("3C00") << "";
    QTest::newRow("412 reconnection") << 412 << "RzEdit30=600" << hx("5802") << "";
    // An empty address part is written as 0xFB (251) and reads back as empty, which is why 251
    // itself is refused as an entry.
    QTest::newRow("414 local IP, empty part")
        << 414 << "RzEdit64=192;RzEdit65=168;RzEdit66=1;RzEdit67=" << hx("C0A801FB") << "";
    // The values 250 and 252 sit on either side of 251 and must still pass through unchanged.
    QTest::newRow("414 local IP, parts at the ends of the range")
        << 414 << "RzEdit64=255;RzEdit65=0;RzEdit66=250;RzEdit67=252" << hx("FF00FAFC") << "";
    QTest::newRow("418 local port") << 418 << "RzEdit36=502" << hx("F601") << "";
    QTest::newRow("420 subnet mask") << 420 << "RzEdit33=255;RzEdit37=255;RzEdit50=255;RzEdit59=0" << hx("FFFFFF00")
                                     << "";
    QTest::newRow("424 gateway") << 424 << "RzEdit60=10;RzEdit61=0;RzEdit62=0;RzEdit63=1" << hx("0A000001") << "";
    QTest::newRow("428 power-failure delay") << 428 << "edt32=5" << hx("0500") << "";
    QTest::newRow("430 cellular upload") << 430 << "RzEdit28=61" << hx("3D00") << "";
    QTest::newRow("432 Ethernet upload") << 432 << "RzEdit40=62" << hx("3E00") << "";
    QTest::newRow("434 serial upload") << 434 << "edt111=63" << hx("3F00") << "";
    QTest::newRow("436 APN") << 436 << "RzEdit16=cmnet" << text0("cmnet", 40) << "";
    QTest::newRow("476 user") << 476 << "RzEdit19=user" << text0("user", 40) << "";
    QTest::newRow("516 password") << 516 << "RzEdit20=secret" << text0("secret", 40) << "";
    // Each entry pairs a packet edit with its HEX check box.
    const char* cellular[][2] = {{"RzEdit21", "chk1"},
                                 {"RzEdit22", "CheckBox1"},
                                 {"RzEdit23", "CheckBox2"},
                                 {"RzEdit24", "CheckBox3"},
                                 {"RzEdit25", "CheckBox4"}};
    const char* ethernet[][2] = {{"RzEdit38", "CheckBox5"},
                                 {"RzEdit43", "CheckBox6"},
                                 {"RzEdit44", "CheckBox7"},
                                 {"RzEdit45", "CheckBox8"},
                                 {"RzEdit46", "CheckBox9"}};
    for (int i = 0; i < 5; ++i) {
      // Cellular packets start at 556 and Ethernet packets at 864, each 52 bytes long, so the
      // fifth ones sit at 764 and 1072.
      for (const auto& [set, base] : {std::pair{cellular[i], 556}, std::pair{ethernet[i], 864}}) {
        const int at = base + 52 * i;
        // In HEX mode, "01 02 0A" is written as three bytes, and the spaces are gone when it reads
        // back.
        QTest::addRow("%d packet %s in HEX", at, set[0])
            << at << QStringLiteral("%1=01 02 0A;%2=?1").arg(set[0], set[1]) << packet(hx("01020A"), 3, true)
            << QStringLiteral("%1=01020A;%2=?1").arg(set[0], set[1]);
        QTest::addRow("%d packet %s as text", at, set[0])
            << at << QStringLiteral("%1=ACK;%2=?0").arg(set[0], set[1]) << packet("ACK", 3, false) << "";
      }
    }
    QTest::newRow("816 Ethernet server") << 816 << "RzEdit391=10.1.1.1" << text0("10.1.1.1", 32) << "";
    // 9000 is 0x2328, stored as 28 23.
    QTest::newRow("848 Ethernet server port") << 848 << "RzEdit47=9000" << hx("2823") << "";
    QTest::newRow("850 DNS 1") << 850 << "RzEdit51=8;RzEdit52=8;RzEdit53=4;RzEdit54=4" << hx("08080404") << "";
    QTest::newRow("854 DNS 2") << 854 << "RzEdit55=114;RzEdit56=114;RzEdit57=114;RzEdit58=" << hx("727272FB") << "";
    QTest::newRow("858 cellular idle reconnect") << 858 << "RzEdit18=120" << hx("7800") << "";
    QTest::newRow("860 cellular reconnect count") << 860 << "RzEdit29=3" << hx("03") << "";
    QTest::newRow("862 cellular login strategy") << 862 << "RzComboBox11=#2" << hx("02") << "";
    // The -1 of no selection is written as 0xFF.
    QTest::newRow("862 no strategy selected") << 862 << "RzComboBox11=#-1" << hx("FF") << "";
    QTest::newRow("863 one byte") << 863 << "RzEdit72=255" << hx("FF") << "";
    QTest::newRow("1124 Ethernet idle reconnect") << 1124 << "RzEdit35=120" << hx("7800") << "";
    QTest::newRow("1126 Ethernet reconnect count") << 1126 << "RzEdit41=4" << hx("04") << "";
    QTest::newRow("1128 Ethernet login strategy") << 1128 << "RzComboBox8=#1" << hx("01") << "";
    // RzCheckBox1 alone gives 0x02 and the other two together give 0x05, so together the rows tie
    // each box to one bit of the three.
    QTest::newRow("1129 options 0 and 2") << 1129 << "RzCheckBox2=?1;RzCheckBox1=?0;RzCheckBox6=?1" << hx("05") << "";
    QTest::newRow("1129 option 1") << 1129 << "RzCheckBox2=?0;RzCheckBox1=?1;RzCheckBox6=?0" << hx("02") << "";
    QTest::newRow("1130 Ethernet heartbeat") << 1130 << "RzEdit42=60" << hx("3C00") << "";
  }
  void rows() {
    QFETCH(int, offset);
    QFETCH(QString, set);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // Records any message box the conversion would show; the test expects none.
    test::RecordingDialogs dialogs;
    // A fresh Fields starts from the window's combo defaults, and only the row's assignments are
    // applied on top.
    Fields before;
    before.apply(set);
    ParameterImage image;
    image.FillFromFields(before, dialogs);
    // Only the row's bytes are checked, so fields the row leaves alone do not matter here.
    const QByteArray got(reinterpret_cast<const char*>(image.bytes.data()) + offset, bytes.size());
    // Comparing spaced hex strings makes a failure print readable bytes.
    QCOMPARE(got.toHex(' '), bytes.toHex(' '));

    // Reading into another fresh Fields shows that the values come from the bytes, not from the
    // Fields that was filled.
    Fields after;
    image.SpreadOverFields(after, dialogs);
    const QString wrong = after.mismatch(shown.isEmpty() ? set : shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(dialogs.shown.empty());
  }

  // A value a field's bytes cannot hold stops the filling with a message
  // naming the field and what it takes; the image stays as it was.
  void refusedValues_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("message");
    // With a leading 'A', thirty of these characters come to 61 bytes, one more than the
    // description holds.
    const QString chinese = QString(30, QChar(0x6E29));  // 温, two bytes each
    // The letter O in "8O80" makes the value non-numeric. The message uses the caption set in
    // refusedValues.
    QTest::newRow("port not a number") << "RzEdit26=8O80" << false
                                       << "Server Port: \"8O80\" is not a number; allowed 0 to 65535";
    QTest::newRow("port above 65535") << "RzEdit26=70000" << false
                                      << "Server Port: 70000 is out of range; allowed 0 to 65535";
    // RzEdit4 has no caption in this test, so its message names the control itself.
    QTest::newRow("device ID 65536") << "RzEdit4=65536" << false
                                     << "RzEdit4: 65536 is out of range; allowed 0 to 65535";
    QTest::newRow("byte -1") << "RzEdit29=-1" << false << "RzEdit29: -1 is out of range; allowed 0 to 255";
    // Although the value is written to three more places, only one message appears, naming
    // RzEdit41.
    QTest::newRow("byte 256, a count written three times")
        << "RzEdit41=256" << false << "RzEdit41: 256 is out of range; allowed 0 to 255";
    QTest::newRow("IP part 300") << "RzEdit64=300" << false
                                 << "Local IP (part 1): 300 is out of range; allowed 0 to 255";
    QTest::newRow("IP part 251, the empty mark")
        << "RzEdit67=251" << false
        << "Local IP (part 4): 251 is the gateway's mark for an empty part and cannot be used; allowed 0 to 255 "
           "except 251, or leave the part empty";
    QTest::newRow("in Chinese") << "RzEdit26=70000" << true << "服务器端口: 70000 超出范围, 允许范围 0 到 65535";
    QTest::newRow("description of 61 bytes")
        << "RzEdit8=A" + chinese << false << "RzEdit8: the text takes 61 bytes; the field holds 60";
    // 51 characters, 51 bytes.
    QTest::newRow("text packet of 51 bytes") << "RzEdit24=" + QString(51, 'x') + ";CheckBox3=?0" << false
                                             << "RzEdit24: the text takes 51 bytes; the field holds 50";
    // In HEX mode, 51 pairs make 51 bytes, which fails the same limit as text.
    QTest::newRow("HEX packet of 51 bytes") << "RzEdit24=" + QStringLiteral("AB").repeated(51) + ";CheckBox3=?1"
                                            << false << "RzEdit24: the text takes 51 bytes; the field holds 50";
  }
  void refusedValues() {
    QFETCH(QString, set);
    QFETCH(bool, chinese);
    QFETCH(QString, message);
    test::RecordingDialogs dialogs;
    Fields f;
    // Only these controls get captions, so every other message falls back to the control name.
    f.m.captions["RzEdit26"] = chinese ? QStringLiteral("服务器端口") : QStringLiteral("Server Port");
    f.m.captions["RzEdit64"] = f.m.captions["RzEdit67"] = QStringLiteral("Local IP");
    f.apply(set);
    ParameterImage image;
    // Filling the array with 0x5A makes any byte written before the refusal visible.
    image.bytes.fill(0x5A);
    try {
      image.FillFromFields(f, dialogs, chinese ? Lang::Chinese : Lang::English);
      QFAIL("no conversion error");
    } catch (const ConversionError& e) {
      QCOMPARE(e.message(), message);
    }
    for (uint8_t b : image.bytes) QCOMPARE(int(b), 0x5A);
    // CheckNumbers reports the same message for numeric faults but an empty string for texts that
    // are too long, so the expectation depends on whether the message counts bytes.
    QCOMPARE(CheckNumbers(f, chinese ? Lang::Chinese : Lang::English),
             message.contains(QLatin1String("bytes")) ? QString() : message);
  }

  // Texts that just fit: counted in bytes, kept whole.
  void textsThatFit() {
    test::RecordingDialogs dialogs;
    Fields f;
    // 'A' + 29 two-byte characters + 'B' comes to exactly 60 bytes.
    const QString description = QLatin1Char('A') + QString(29, QChar(0x6E29)) + QLatin1Char('B');  // 60 bytes
    f.apply("RzEdit8=" + description + ";RzEdit24=" + QString(25, QChar(0x6E29)) + ";CheckBox3=?0");
    ParameterImage image;
    image.FillFromFields(f, dialogs);
    // The last byte of the description, at 34 + 59, holds 'B', so nothing was cut.
    QCOMPARE(int(image.bytes[34 + 59]), int('B'));
    // RzEdit24's packet starts at 712 (556 + 3 × 52). Its length byte, 50 bytes in, holds 50 for
    // 25 two-byte characters.
    QCOMPARE(int(image.bytes[712 + 50]), 50);
    Fields back;
    image.SpreadOverFields(back, dialogs);
    QCOMPARE(back.m.texts.value("RzEdit8"), description);
    QCOMPARE(back.m.texts.value("RzEdit24"), QString(25, QChar(0x6E29)));
  }

  // RzEdit41 is written three more times and none of the copies is shown.
  void reconnectCountCopies() {
    test::RecordingDialogs dialogs;
    Fields f;
    f.apply("RzEdit41=7");
    ParameterImage image;
    image.FillFromFields(f, dialogs);
    // The count sits at 1126, with copies at 10, 861 and 1127; byte 11 is written as zero.
    QCOMPARE(int(image.bytes[10]), 7);
    QCOMPARE(int(image.bytes[11]), 0);
    QCOMPARE(int(image.bytes[861]), 7);
    QCOMPARE(int(image.bytes[1126]), 7);
    QCOMPARE(int(image.bytes[1127]), 7);
    // The copies are altered on purpose, so the shown value must come from 1126 alone.
    image.bytes[10] = 1;
    image.bytes[861] = 2;
    image.bytes[1127] = 3;
    Fields shown;
    image.SpreadOverFields(shown, dialogs);
    QCOMPARE(shown.m.texts.value("RzEdit41"), QStringLiteral("7"));
  }

  // Bytes no control writes go back as they were read; zeros before any read.
  void uncontrolledBytes() {
    test::RecordingDialogs dialogs;
    Fields f;
    ParameterImage image;
    // With no controls set and a zero image, the unowned bytes stay zero.
    image.FillFromFields(f, dialogs);
    for (int i : {0, 1, 2, 3, 6, 7}) QCOMPARE(int(image.bytes[size_t(i)]), 0);
    // Bytes 4 and 5 belong to the device ID field and are overwritten by the fill; only 0 to 3, 6
    // and 7 are checked.
    const QByteArray read = hx("A1A2A3A4 0000 B1B2");
    for (int i = 0; i < read.size(); ++i) image.bytes[size_t(i)] = uint8_t(read[i]);
    image.FillFromFields(f, dialogs);
    for (int i : {0, 1, 2, 3}) QCOMPARE(int(image.bytes[size_t(i)]), 0xA1 + i);
    QCOMPARE(int(image.bytes[6]), 0xB1);
    QCOMPARE(int(image.bytes[7]), 0xB2);
  }

  // A packet that is not hexadecimal stops the filling and changes nothing.
  void badHexLeavesTheImage() {
    test::RecordingDialogs dialogs;
    Fields f;
    // RzEdit4 is valid and comes before the bad packet in the image, yet the check below finds all
    // bytes unchanged, so filling is all or nothing.
    f.apply("RzEdit4=77;RzEdit46=0Z;CheckBox9=?1");
    ParameterImage image;
    image.bytes.fill(0x5A);
    try {
      image.FillFromFields(f, dialogs);
      QFAIL("no conversion error");
    } catch (const ConversionError& e) {
      QCOMPARE(e.message(), QStringLiteral("'0Z' is not a valid hexadecimal value"));
    }
    for (uint8_t b : image.bytes) QCOMPARE(int(b), 0x5A);
  }

  // Reading an image and writing it back untouched returns every byte, except
  // where the controls cannot hold it.
  void readThenWrite_data() {
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make each random image repeat from run to run.
    for (quint32 s : {1u, 2u, 3u, 77u, 1234u, 99999u}) QTest::addRow("seed %u", s) << s;
  }
  void readThenWrite() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    // bounded's upper limit is exclusive, so hi + 1 makes any() inclusive of hi.
    auto any = [&](int lo, int hi) { return int(rng.bounded(lo, hi + 1)); };
    ImageBytes read{};
    for (uint8_t& b : read) b = uint8_t(any(0, 255));
    // The expected image starts as the read one, and each field's case below lowers it to what the
    // controls can hold.
    ImageBytes expected = read;
    for (const ImageField& f : imageFields()) {
      uint8_t* p = read.data() + f.offset;
      uint8_t* e = expected.data() + f.offset;
      switch (f.enc) {
        case Enc::U16:
        case Enc::U8:
        case Enc::Octets:
          break;  // exact
        case Enc::TextZ: {
          // Printable text, then a 0x00 or 0xFF and junk: the junk returns as zeros.
          const int n = any(0, f.size);
          // When n equals the field size, the text fills the field and no terminator is placed.
          for (int i = 0; i < f.size; ++i) e[i] = 0;
          for (int i = 0; i < n; ++i) e[i] = p[i] = uint8_t(any(0x21, 0x7E));
          if (n < f.size) p[n] = rng.bounded(2) ? 0x00 : 0xFF;
          break;
        }
        case Enc::Packet: {
          const bool hex = rng.bounded(2);
          const int n = any(0, 50);
          for (int i = 0; i < 52; ++i) e[i] = 0;
          // HEX bytes stay below 0xFF and text bytes are printable; expected is zero from byte n
          // to 49.
          for (int i = 0; i < n; ++i) e[i] = p[i] = uint8_t(hex ? any(0, 0xFE) : any(0x21, 0x7E));
          if (!hex && n < 50) p[n] = 0x00;
          // The length byte and HEX flag are always consistent with the payload, so both come back
          // unchanged.
          e[50] = p[50] = uint8_t(n);
          e[51] = p[51] = hex ? 1 : 0;
          break;
        }
        case Enc::Flags:
          e[0] = p[0] & 0xFB;  // bit 2 has no box
          e[1] = p[1] & 0x01;  // nor bits 9..15
          break;
        case Enc::Timer: {
          // Indexes beyond a list return as the selection the window had (0).
          const int day = p[0] & 0x7F;
          e[0] = uint8_t((day < 8 ? day : 0) | (p[0] & 0x80));
          // Each limit is its combo's item count from the Fields constructor (24, 60 and 3); an
          // out-of-range value falls back to index 0.
          e[1] = p[1] < 24 ? p[1] : 0;
          e[2] = p[2] < 60 ? p[2] : 0;
          e[3] = p[3] < 3 ? p[3] : 0;
          break;
        }
        case Enc::Index:
          // Three items; any value of 3 or more falls back to the control's starting selection.
          if (p[0] >= 3) e[0] = f.offset == 862 ? 0xFF : 0;  // RzComboBox11 starts with no selection
          break;
        case Enc::Mode:
          // The low nibble is an index into a two-item combo, bit 7 is kept, and bits 4 to 6 are
          // dropped.
          e[0] = uint8_t(((p[0] & 0x0F) < 2 ? (p[0] & 0x0F) : 0) | (p[0] & 0x80));
          break;
        case Enc::Options:
          // Only the three option bits come back.
          e[0] = p[0] & 0x07;
          break;
      }
    }
    // The three copies of the Ethernet reconnect count.
    expected[10] = expected[1126];
    // The copy at 10 is one byte; byte 11 beside it is always written as zero.
    expected[11] = 0;
    expected[861] = expected[1126];
    expected[1127] = expected[1126];

    test::RecordingDialogs dialogs;
    Fields f;
    ParameterImage image;
    // Bytes outside every field keep their read value in expected, so they must survive the read
    // and the write unchanged.
    image.bytes = read;
    image.SpreadOverFields(f, dialogs);
    image.FillFromFields(f, dialogs);
    for (int i = 0; i < kImageSize; ++i)
      QVERIFY2(image.bytes[size_t(i)] == expected[size_t(i)],
               qPrintable(QStringLiteral("offset %1: read %2, expected %3, written %4")
                              .arg(i)
                              .arg(read[size_t(i)], 2, 16, QLatin1Char('0'))
                              .arg(expected[size_t(i)], 2, 16, QLatin1Char('0'))
                              .arg(image.bytes[size_t(i)], 2, 16, QLatin1Char('0'))));
    QVERIFY(dialogs.shown.empty());
  }
};

// Runs without a GUI application, since every control here is a MemoryFields entry.
QTEST_GUILESS_MAIN(TstImage)
#include "tst_image.moc"

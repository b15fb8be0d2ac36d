// The traffic log: decoding what crossed the line into the monitor's columns,
// the bounded ring, and the CSV the monitor exports.
#include <QTest>

#include "base/codepage.h"
#include "base/virtualclock.h"
#include "link/frame.h"
#include "link/traffic.h"
#include "support/hex.h"

using namespace gx;

namespace {
using test::hx;

// XOR with a nonzero mask always changes the last byte, which is the byte the decoder checks, so
// the "check byte wrong" row shows Bad while command, address, length and text decode as before.
QByteArray withBadCheck(QByteArray frame) {
  frame.back() = char(uint8_t(frame.back()) ^ 0x5A);
  return frame;
}

// The entry is received at time zero, and its bytes are decoded right here, so each column is
// produced by trafficCell just as the monitor would produce it for a live entry.
QString cell(const QByteArray& bytes, int column, Lang lang) {
  const TrafficEntry e{0, TrafficDir::Received, bytes, {}};
  return trafficCell(e, decodeTraffic(bytes), column, lang);
}

// Columns by their component names, so the table below reads like the monitor.
int col(const char* name) {
  // A linear search over the column names; a name that is not found gives -1.
  for (int c = 0; c < kTrafficColumns; ++c)
    if (qstrcmp(trafficColumnName(c), name) == 0) return c;
  return -1;
}
}  // namespace

class TstTraffic : public QObject {
  Q_OBJECT
 private slots:
  // Each row lists the expected cell for every column, with the command cell given in both
  // languages; an empty QString means that column stays empty for that input.
  void decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("commandZh");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    // A four-byte payload whose CR and LF must show as dots in the text column, while the length
    // column still counts all four bytes.
    const QByteArray read = buildFrame(cmd::BlockRead, 0x00001000, QByteArray("AB\r\n"));
    QTest::newRow("password request") << buildFrame(cmd::Password, 0, "9068") << "Password"
                                      << "密码验证"
                                      << "00000000"
                                      << "4"
                                      << "OK"
                                      << "9068";
    QTest::newRow("block read, controls shown as dots") << read << "Block read"
                                                        << "读数据块"
                                                        << "00001000"
                                                        << "4"
                                                        << "OK" << QStringLiteral("AB..");
    QTest::newRow("check byte wrong") << withBadCheck(read) << "Block read"
                                      << "读数据块"
                                      << "00001000"
                                      << "4"
                                      << "Bad" << QStringLiteral("AB..");
    // The first ten bytes keep the whole header but only two data bytes, so the length cell still
    // reports the claimed 4 while the text shows only the "AB" that arrived.
    QTest::newRow("data cut short") << read.left(10) << "Block read"
                                    << "读数据块"
                                    << "00001000"
                                    << "4"
                                    << "Incomplete"
                                    << "AB";
    // Two header bytes are enough to name the command, but address and length stay empty until
    // their bytes arrive.
    QTest::newRow("header cut short") << hx("23 83 00 00") << "Block read"
                                      << "读数据块" << QString() << QString() << "Incomplete" << QString();
    // A start byte with no command byte after it falls back to the generic "Frame" name.
    QTest::newRow("a lone start byte") << hx("23") << "Frame"
                                       << "帧" << QString() << QString() << "Incomplete" << QString();
    // An unrecognised command byte is shown as hex in both languages; the filter test treats these
    // names as "Other frames".
    QTest::newRow("command the tool does not know") << buildFrame(0x42, 0xA0B0C0D0, {}) << "Command 0x42"
                                                    << "命令 0x42"
                                                    << "A0B0C0D0"
                                                    << "0"
                                                    << "OK" << QString();
    QTest::newRow("acknowledgement") << buildFrame(cmd::Ack, 0, hx("01")) << "Ack"
                                     << "应答"
                                     << "00000000"
                                     << "1"
                                     << "OK" << QStringLiteral(".");
    // The length 4 is the two bytes of the encoded character plus 0xFF and 0x00, and each of those
    // two undecodable bytes becomes one dot.
    QTest::newRow("frame data in code page 936, undecodable bytes as dots")
        << buildFrame(cmd::BlockRead, 0x100, codepage::fromUnicode(QStringLiteral("温")) + QByteArray("\xFF\x00", 2))
        << "Block read"
        << "读数据块"
        << "00000100"
        << "4"
        << "OK" << QStringLiteral("温..");
    // Input without the frame start byte decodes as text: no address or check, and the length is
    // the raw byte count, 11 here.
    QTest::newRow("text line") << QByteArray("9068P1234\r\n") << "Text"
                               << "文本" << QString() << "11" << QString() << QStringLiteral("9068P1234..");
    // The length is 7: two bytes for each of the two characters plus three for " 25".
    QTest::newRow("text in code page 936") << codepage::fromUnicode(QStringLiteral("温度 25")) << "Text"
                                           << "文本" << QString() << "7" << QString() << QStringLiteral("温度 25");
    // '#' is the same byte that begins a frame (the lone-start-byte row uses 23), yet the decoder
    // takes the "#DBUGS" prefix as a debug record and counts all 17 bytes.
    QTest::newRow("debug record") << QByteArray("#DBUGS10004ABCD\r\n") << "Debug record"
                                  << "调试记录" << QString() << "17" << QString()
                                  << QStringLiteral("#DBUGS10004ABCD..");
  }
  // The command cell is checked in both languages; all other columns are checked only in English.
  void decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, command);
    QFETCH(QString, commandZh);
    QFETCH(QString, address);
    QFETCH(QString, length);
    QFETCH(QString, check);
    QFETCH(QString, text);
    QCOMPARE(cell(bytes, col("colCommand"), Lang::English), command);
    QCOMPARE(cell(bytes, col("colCommand"), Lang::Chinese), commandZh);
    QCOMPARE(cell(bytes, col("colAddress"), Lang::English), address);
    QCOMPARE(cell(bytes, col("colLength"), Lang::English), length);
    QCOMPARE(cell(bytes, col("colCheck"), Lang::English), check);
    QCOMPARE(cell(bytes, col("colText"), Lang::English), text);
    // The hex column is the bytes themselves, whatever they are.
    QCOMPARE(cell(bytes, col("colHex"), Lang::English).split(QLatin1Char(' '), Qt::SkipEmptyParts).size(),
             bytes.size());
    // Parsing the hex cell back with hx must reproduce the input exactly, so this column loses
    // nothing, even for cut-short or undecodable input.
    QCOMPARE(hx(cell(bytes, col("colHex"), Lang::English)), bytes);
  }

  // Each filter choice lets through exactly the kinds it names.
  void filters() {
    // One sample of each kind: password, block read, unknown command, a text line, and a debug
    // record without CR LF.
    const QList<QByteArray> samples{buildFrame(cmd::Password, 0, "9068"), buildFrame(cmd::BlockRead, 0x1000, {}),
                                    buildFrame(0x42, 0, {}), QByteArray("OK\r\n"), QByteArray("#DBUGS10002AB")};
    const QStringList names = trafficFilterNames(Lang::English);
    const QStringList expected{"All", "Password", "Block read", "Other frames", "Text", "Debug records"};
    for (const QString& choiceName : expected) {
      // The position of a name in trafficFilterNames is the choice number passed to
      // trafficFilterMatches, so that list's order must match the choice numbering.
      const int choice = int(names.indexOf(choiceName));
      QVERIFY2(choice >= 0, qPrintable(choiceName));
      for (const QByteArray& s : samples) {
        const TrafficDecoded d = decodeTraffic(s);
        const QString kind = trafficCommandName(d, Lang::English);
        // The expected result is worked out from the English command name alone: "All" passes
        // everything, an exact name passes its own kind, and the two plural choices map onto
        // "Command 0x.." names and the singular "Debug record".
        const bool want = choiceName == QLatin1String("All") || choiceName == kind ||
                          (choiceName == QLatin1String("Other frames") && kind.startsWith(QLatin1String("Command "))) ||
                          (choiceName == QLatin1String("Debug records") && kind == QLatin1String("Debug record"));
        QVERIFY2(trafficFilterMatches(choice, d) == want, qPrintable(choiceName + QStringLiteral(" / ") + kind));
      }
    }
    // The Chinese list must have the same length, so one choice index means the same filter in
    // either language.
    QCOMPARE(trafficFilterNames(Lang::Chinese).size(), names.size());
    // Direction choice 0 passes both directions, 1 only Sent and 2 only Received.
    QVERIFY(trafficDirectionMatches(1, TrafficDir::Sent) && !trafficDirectionMatches(1, TrafficDir::Received));
    QVERIFY(trafficDirectionMatches(2, TrafficDir::Received) && !trafficDirectionMatches(2, TrafficDir::Sent));
    QVERIFY(trafficDirectionMatches(0, TrafficDir::Sent) && trafficDirectionMatches(0, TrafficDir::Received));
  }

  // The ring keeps the newest entries, numbered on across wraps and clears.
  void ring() {
    VirtualClock clock;
    // A capacity of 3 with five records forces the ring to wrap.
    TrafficLog log(clock, 3);
    int told = 0;
    // The callback must fire once per record, including the records that push out the oldest
    // entry.
    log.changed = [&told] { ++told; };
    for (int i = 0; i < 5; ++i) {
      // Even records are Sent and odd ones Received, each carrying the byte 'a'+i, with 250 ms
      // between them on the virtual clock.
      log.record(i % 2 ? TrafficDir::Received : TrafficDir::Sent, QByteArray(1, char('a' + i)));
      clock.advanceMs(250);
    }
    QCOMPARE(told, 5);
    QCOMPARE(log.size(), 3);
    // Sequence numbers 0 and 1 have been dropped; endSeq is one past the newest, and bySeq returns
    // null for anything outside [firstSeq, endSeq).
    QCOMPARE(log.firstSeq(), quint64(2));
    QCOMPARE(log.endSeq(), quint64(5));
    QVERIFY(log.bySeq(1) == nullptr);
    QVERIFY(log.bySeq(5) == nullptr);
    for (quint64 seq = 2; seq < 5; ++seq) {
      const TrafficEntry* e = log.bySeq(seq);
      QVERIFY(e);
      QCOMPARE(e->bytes, QByteArray(1, char('a' + seq)));
      QCOMPARE(e->dir, seq % 2 ? TrafficDir::Received : TrafficDir::Sent);
      // Timestamps come from the injected clock, so entry seq lies exactly (seq-2)*250 ms after
      // entry 2.
      QCOMPARE(e->timeMs - log.bySeq(2)->timeMs, qint64(seq - 2) * 250);
    }
    // Clearing empties the ring but keeps the numbering, so the next record gets sequence 5, not
    // 0.
    log.clear();
    QCOMPARE(log.size(), 0);
    QVERIFY(log.bySeq(4) == nullptr);
    log.record(TrafficDir::Sent, QByteArray("z"));
    QCOMPARE(log.firstSeq(), quint64(5));
    QCOMPARE(log.bySeq(5)->bytes, QByteArray("z"));
  }

  void csv() {
    // A fixed clock start makes the timestamp text predictable; the clock never advances here, so
    // both rows share one time.
    VirtualClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)));
    TrafficLog log(clock);
    log.record(TrafficDir::Sent, buildFrame(cmd::DeviceInfo, 0, {}));
    log.record(TrafficDir::Received, QByteArray("a,\"b\"\r\n"));
    // trafficCsv writes the entries in the order of the pointers it is given.
    const QByteArray csv = trafficCsv({log.bySeq(0), log.bySeq(1)}, Lang::English);
    // The output begins with a UTF-8 byte order mark, which is stripped with mid(3) before the
    // lines are split.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);  // header, two entries, the empty rest after the last CR LF
    QCOMPARE(lines[0], QStringLiteral("Time,Direction,Command,Address,Length,Check,Hex,Text"));
    // Spaced upper-case hex; a frame with no data leaves the text cell empty.
    QCOMPARE(lines[1],
             QStringLiteral("2026-03-04 05:06:07.089,Sent,Device info,00000000,0,OK,23 05 00 00 00 00 00 00 05,"));
    // The text cell holds a comma and quotes, so it is quoted with its inner quotes doubled, and
    // CR LF still become two dots; a text row leaves address and check empty.
    QCOMPARE(lines[2], QStringLiteral("2026-03-04 05:06:07.089,Received,Text,,7,,61 2C 22 62 22 0D 0A,"
                                      "\"a,\"\"b\"\"..\""));
    QCOMPARE(lines[3], QString());
    // Header, direction and command names all follow the chosen language.
    const QStringList zh =
        QString::fromUtf8(trafficCsv({log.bySeq(0)}, Lang::Chinese).mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(zh[0], QStringLiteral("时间,方向,命令,地址,长度,校验,十六进制,文本"));
    QVERIFY(zh[1].contains(QStringLiteral(",发送,设备信息,")));
  }
};

QTEST_GUILESS_MAIN(TstTraffic)
#include "tst_traffic.moc"

// The site file: what is written reads back the same, byte for byte; a file
// that is no site, is damaged or too new is refused naming where; and two
// sites differ exactly where their settings do.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "site/sitediff.h"
#include "site/sitefile.h"
#include "tables/fieldlabels.h"

using namespace gx;
using namespace gx::site;

namespace {

// Builds a site that stresses the writer: XML markup characters and Chinese text in the name, a
// newline and a tab in the notes, a clock at +08:00, and read times with milliseconds.
Site sample() {
  Site s;
  s.name = QStringLiteral("冷库 north <&> \"store\"");
  s.installer = QStringLiteral("Li Wei");
  s.notes = QStringLiteral("line one\nline two 第二行\n\ttabbed & <marked>");
  s.identity = {QStringLiteral("860000000000123"), QStringLiteral("GX90"), QStringLiteral("V2.1")};
  s.signal = QStringLiteral("23");
  s.gatewayClock = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone(8 * 3600));
  s.gatewayReadAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10, 250), QTimeZone::utc());
  s.terminalsReadAt = s.gatewayReadAt.addSecs(5);
  s.valuesReadAt = s.gatewayReadAt.addSecs(9);
  // Since 7 is odd, any 256 consecutive i give all 256 byte values, so the 1132-byte image holds
  // each of them.
  for (int i = 0; i < params::kImageSize; ++i) s.image[size_t(i)] = uint8_t(i * 7 + 3);  // every byte value
  // Terminals 1, 7 and 100 are the lowest, a middle and the highest of the 1 to 100 range.
  for (int n : {1, 7, 100}) {
    Terminal t;
    t.number = n;
    for (int i = 0; i < kx2::kRecordSize; ++i) t.record[size_t(i)] = uint8_t(i * 13 + n);
    t.record[0] = uint8_t(n);  // an interval: no erased record
    // Terminal 7 is left without a current value, so the file must also carry its absence.
    // Temperatures go negative: -123 for terminal 1, -12300 for terminal 100, both within int16_t.
    if (n != 7) t.current = CurrentValue{int16_t(-123 * n), int16_t(456)};
    s.terminals.push_back(t);
  }
  s.serial = {{3, 0x4C}, {100, 0x00}};
  s.serialReadAt = s.terminalsReadAt.addSecs(2);
  return s;
}

// QDateTime equality compares instants only, so the offsets are compared as well; a clock read
// back as UTC would otherwise pass.
void compareSites(const Site& a, const Site& b) {
  QCOMPARE(a.name, b.name);
  QCOMPARE(a.installer, b.installer);
  QCOMPARE(a.notes, b.notes);
  QCOMPARE(a.identity.imei, b.identity.imei);
  QCOMPARE(a.identity.model, b.identity.model);
  QCOMPARE(a.identity.version, b.identity.version);
  QCOMPARE(a.signal, b.signal);
  QCOMPARE(a.gatewayClock, b.gatewayClock);
  QCOMPARE(a.gatewayClock.offsetFromUtc(), b.gatewayClock.offsetFromUtc());
  QCOMPARE(a.gatewayReadAt, b.gatewayReadAt);
  QCOMPARE(a.terminalsReadAt, b.terminalsReadAt);
  QCOMPARE(a.serialReadAt, b.serialReadAt);
  QCOMPARE(a.valuesReadAt, b.valuesReadAt);
  QVERIFY(a.image == b.image);
  QVERIFY(a.terminals == b.terminals);
  QVERIFY(a.serial == b.serial);
}

}  // namespace

class TstSiteFile : public QObject {
  Q_OBJECT
 private slots:
  // Saving, loading and comparing shows that nothing is lost. Writing the loaded site again and
  // matching the saved bytes shows that the output is the same for the same site.
  void roundTripsByteForByte() {
    const Site s = sample();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.xml"));
    QCOMPARE(SaveSite(path, s), QString());
    const ReadResult r = LoadSite(path);
    if (const SiteError* e = std::get_if<SiteError>(&r)) QFAIL(qPrintable(e->message(Lang::English)));
    compareSites(std::get<Site>(r), s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(WriteSite(std::get<Site>(r)), f.readAll());
  }

  // Each row changes one spot in a written sample. It gives the error kind, the key and the line
  // expected, and a piece of the English message. A line of 0 skips the line check, and an empty
  // piece matches any message.
  void refuses_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("said");
    using K = SiteError::Kind;
    QTest::newRow("a gateway profile") << QByteArray("gx90site>") << QByteArray("MyRoot>") << int(K::WrongKind)
                                       << "MyRoot" << 2 << "not a site file: line 2, <MyRoot>: this is a profile";
    QTest::newRow("another document") << QByteArray("gx90site>") << QByteArray("html>") << int(K::WrongKind) << "html"
                                      << 2 << "holds <html>, a site file holds <gx90site>";
    QTest::newRow("a newer form") << QByteArray("<format>1<") << QByteArray("<format>2<") << int(K::TooNew) << "format"
                                  << 3 << "newer version of the program (site form 2";
    QTest::newRow("no format") << QByteArray("<format>1</format>") << QByteArray() << int(K::Damaged) << "format" << 2
                               << "missing from <gx90site>";
    // The image starts with bytes 3 and 10, "030A". Cutting it to "0A" leaves 1132 × 2 − 2 = 2262
    // characters.
    QTest::newRow("image cut short") << QByteArray("<image>030A") << QByteArray("<image>0A") << int(K::Damaged)
                                     << "image" << 16 << "not 1132 bytes in hexadecimal (2262 characters found)";
    QTest::newRow("terminal 0") << QByteArray("<number>7<") << QByteArray("<number>0<") << int(K::Damaged) << "number"
                                << 28 << "'0' is not a whole number 1 to 100";
    QTest::newRow("terminal twice") << QByteArray("<number>7<") << QByteArray("<number>1<") << int(K::Damaged) << "kxth"
                                    << 27 << "this terminal number is there twice";
    QTest::newRow("a time that is none") << QByteArray("<readAt>2024-05-06T07:08:10.250+00:00")
                                         << QByteArray("<readAt>yesterday") << int(K::Damaged) << "readAt" << 14
                                         << "not a date and time";
    QTest::newRow("half a current value") << QByteArray("<humidity>456</humidity>") << QByteArray() << int(K::Damaged)
                                          << "kxth" << 21 << "needs both temperature and humidity";
    QTest::newRow("cut off") << QByteArray("</kxrs>") << QByteArray() << int(K::Damaged) << "kxrs" << 0 << "";
  }
  void refuses() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(int, line);
    QFETCH(QString, said);
    QByteArray bytes = WriteSite(sample());
    QVERIFY2(bytes.contains(from), from.constData());
    // Only the first occurrence is replaced.
    bytes.replace(bytes.indexOf(from), from.size(), to);
    // When a tag name is swapped, for example "gx90site>" to "MyRoot>", its closing tag must
    // change too, or the document would fail for a different reason.
    if (to.endsWith('>') && from.endsWith('>'))  // a root renamed: its end tag too
      bytes.replace("</" + from, "</" + to);
    const ReadResult r = ParseSite(bytes);
    QVERIFY(std::holds_alternative<SiteError>(r));
    const SiteError& e = std::get<SiteError>(r);
    const QString message = e.message(Lang::English);
    QCOMPARE(int(e.kind), kind);
    QCOMPARE(e.key, key);
    if (line > 0) QCOMPARE(e.line, line);
    QVERIFY2(message.contains(said), qPrintable(message));
    // Each refusal must also have its own Chinese wording, not the English text again.
    QVERIFY(!e.message(Lang::Chinese).isEmpty());
    QVERIFY(e.message(Lang::Chinese) != message);
  }

  // A file that cannot be read says so, and a failed save keeps the earlier file.
  void fileFailures() {
    QTemporaryDir dir;
    const ReadResult missing = LoadSite(dir.filePath(QStringLiteral("none.xml")));
    QVERIFY(std::holds_alternative<SiteError>(missing));
    QCOMPARE(std::get<SiteError>(missing).kind, SiteError::Kind::Unreadable);
    // A folder of that name stands where the file should go.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.xml")));
    // A directory with the file's name makes the save fail with a message, and the check after it
    // shows the directory was left in place.
    QVERIFY(!SaveSite(dir.filePath(QStringLiteral("taken.xml")), sample()).isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.xml"))).isDir());
  }

  void differences() {
    const Site held = sample();
    Site wanted = held;
    // The name and IMEI are not settings, so they produce no difference. The first expected
    // difference comes from the image byte.
    wanted.name = QStringLiteral("another name");  // no setting
    wanted.identity.imei = QStringLiteral("861111111111111");
    // Terminal 1's only change is losing its current value, and the checks below show this is not
    // a difference either.
    wanted.terminals[0].current.reset();
    wanted.image[4] ^= 0x01;                               // the gateway's device id
    // The held byte is 2 × 13 + 7 = 33 (0x21).
    wanted.terminals[1].record[2] = 0x10;                  // terminal 7, high limit of temperature
    wanted.terminals[1].record[1] ^= 0x02;                 // terminal 7, humidity's recovery notice
    wanted.terminals.erase(wanted.terminals.begin() + 2);  // terminal 100 gone
    Terminal added;
    added.number = 50;
    added.record.fill(0);
    added.record[0] = 10;
    wanted.terminals.push_back(added);
    wanted.serial[0].setting = 0x4D;  // terminal 3's baud rate

    const QList<SiteDifference> d = DiffSites(held, wanted, ui::windowFieldLabels(), Lang::English);
    QStringList got;
    // Each difference becomes part:terminal:field, where part 0 is the gateway, 1 a terminal and 2
    // a serial setting.
    for (const SiteDifference& x : d) got << QStringLiteral("%1:%2:%3").arg(int(x.part)).arg(x.terminal).arg(x.field);
    QCOMPARE(got.first(), QStringLiteral("0:0:RzEdit4"));
    const QStringList terminals = got.mid(1);
    // Terminal 7's record[1] goes from 20 (0x14) to 0x16, so recovery1 is reported before hlim0.
    // Terminal 7 comes before the new terminal 50.
    QCOMPARE(terminals.first(3), (QStringList{"1:7:recovery1", "1:7:hlim0", "1:50:configured"}));
    QVERIFY(terminals.contains(QStringLiteral("1:50:interval")));
    QVERIFY(terminals.contains(QStringLiteral("1:100:configured")));
    QCOMPARE(terminals.last(), QStringLiteral("2:3:serial"));
    // A terminal that goes is one difference, not one for each of its fields.
    QCOMPARE(terminals.filter(QStringLiteral(":100:")).size(), 1);
    // The list is sorted and takes in the added and the removed terminals, but not terminal 1.
    QCOMPARE(DifferingTerminals(held, wanted), (QList<int>{7, 50, 100}));
    QCOMPARE(DifferingSerial(held, wanted), (QList<int>{3}));
    // A terminal missing from the wanted site is to be written as an empty record.
    QCOMPARE(WantedRecord(wanted, 100)[0], kx2::kNoTerminal);
    // Bit 0x02 was clear in 0x14 and set after the XOR, so the change reads off to on.
    QCOMPARE(d[1].before, QStringLiteral("off"));
    QCOMPARE(d[1].after, QStringLiteral("on"));

    // A site compared with itself yields no differences.
    QVERIFY(DiffSites(held, held, ui::windowFieldLabels(), Lang::English).isEmpty());
  }
};

QTEST_MAIN(TstSiteFile)
#include "tst_sitefile.moc"

// Whole installations over the simulator on virtual time: a site read from
// one gateway, edited in bulk and written onto a second one with another
// IMEI (asked first, one change list, read back), which then holds the file;
// a terminal that fails mid-write is named; a damaged file touches nothing.
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "base/virtualclock.h"
#include "cli/session.h"
#include "link/frame.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "site/sitefile.h"

using namespace gx;

namespace {

struct Cli {
  // The body runs after every member, the session included, is built; a port that will not open
  // stops the whole run.
  explicit Cli(const QByteArray& imei) {
    gateway.setImei(imei);
    if (!session.open(QStringLiteral("sim0")).ok) qFatal("the simulated port does not open");
  }
  VirtualClock clock;
  sim::Gateway gateway;
  sim::SimLine line{clock, &gateway};
  // The wait advances the virtual clock in 10 ms steps, so a limit of 25 ms runs 30 ms: steps at
  // 0, 10 and 20.
  cli::Session session{clock, line, Lang::English, [this](const std::function<bool()>& done, int limitMs) {
                         for (int t = 0; t < limitMs && !done(); t += 10) clock.advanceMs(10);
                         return done();
                       }};
  QStringList questions;
  bool answer = true;
  // Must be called to install confirm; each question is kept in order and answered with the
  // current answer.
  void answering() {
    session.confirm = [this](const QString& q) {
      questions << q;
      return answer;
    };
  }
  // Counts requests whose second byte is the block-write command; requests of one byte or less are
  // skipped.
  [[nodiscard]] int writes() const {
    int n = 0;
    for (const QByteArray& r : gateway.requests()) n += r.size() > 1 && uint8_t(r[1]) == cmd::BlockWrite;
    return n;
  }
};

constexpr char kFirst[] = "861234050012345";
constexpr char kSecond[] = "862000000000077";
// A number the simulator leaves empty: the edit adds a terminal there.
int freeNumber() {
  sim::Gateway g;
  // Scans down from 100 in a fresh simulator, as each Cli's gateway starts, so the highest empty
  // number is chosen; a record's first byte equal to kNoTerminal marks it empty.
  for (int n = 100; n > 0; --n)
    if (uint8_t(g.read(kx2::thAddress(uint32_t(n), 1), 1)[0]) == kx2::kNoTerminal) return n;
  qFatal("no free terminal number");
}
// Computed once, before any test runs.
const int kNew = freeNumber();

// Any load error aborts the run with its English message.
site::Site loaded(const QString& path) {
  site::ReadResult r = site::LoadSite(path);
  if (auto* e = std::get_if<site::SiteError>(&r)) qFatal("%s", qPrintable(e->message(Lang::English)));
  return std::get<site::Site>(r);
}

}  // namespace

class TstSiteSession : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString path(const char* name) { return dir.filePath(QLatin1String(name)); }

  // The first gateway's site, edited in bulk: every terminal's interval, one
  // terminal gone, one new; a KX-RS setting changed.
  QString editedSite() {
    // Reads a fresh first gateway on every call and overwrites the same edited.xml, so each test
    // gets the same edit.
    Cli a(kFirst);
    const cli::Outcome read = a.session.siteRead(path("a.xml"));
    if (!read.ok) qFatal("%s", qPrintable(read.message));
    site::Site s = loaded(path("a.xml"));
    // Sets the first byte of every terminal's record to 42; terminalFailingMidWriteIsNamed looks
    // for that byte on the gateway.
    for (site::Terminal& t : s.terminals) t.record[0] = 42;
    s.terminals.erase(s.terminals.begin());
    // After the erase the front is the formerly second terminal; its copy takes the free number
    // kNew.
    site::Terminal added = s.terminals.front();
    added.number = kNew;
    s.terminals.push_back(added);
    // Flips the lowest bit of the first serial entry's setting.
    s.serial.front().setting ^= 0x01;
    // SaveSite returns an empty string on success.
    if (!site::SaveSite(path("edited.xml"), s).isEmpty()) qFatal("cannot save");
    return path("edited.xml");
  }

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void readHoldsTheGateway() {
    Cli a(kFirst);
    const cli::Outcome o = a.session.siteRead(path("read.xml"));
    QVERIFY2(o.ok, qPrintable(o.message));
    const site::Site s = loaded(path("read.xml"));
    QCOMPARE(s.identity.imei, QString::fromLatin1(kFirst));
    QVERIFY(s.gatewayClock.isValid());
    const QByteArray image = a.gateway.read(0, params::kImageSize);
    // The saved image must equal the gateway's first kImageSize bytes, byte for byte.
    QVERIFY(std::equal(s.image.begin(), s.image.end(), reinterpret_cast<const uint8_t*>(image.constData())));
    // Every configured number of the gateway, and none other, with its bytes.
    int configured = 0;
    for (int n = 1; n <= 100; ++n) {
      const QByteArray record = a.gateway.read(kx2::thAddress(n, 1), kx2::kRecordSize);
      const site::Terminal* t = s.terminal(n);
      // A number is in the site exactly when the first byte of its record is not kNoTerminal.
      QCOMPARE(bool(t), uint8_t(record[0]) != kx2::kNoTerminal);
      if (!t) continue;
      ++configured;
      QVERIFY(std::equal(t->record.begin(), t->record.end(), reinterpret_cast<const uint8_t*>(record.constData())));
      QVERIFY(t->current.has_value());
      // A serial entry exists exactly when the first byte at its rsAddress is not 0xFF.
      QCOMPARE(bool(s.serialOf(n)), uint8_t(a.gateway.read(kx2::rsAddress(n, 1), 1)[0]) != 0xFF);
    }
    QVERIFY(configured > 2);
    QVERIFY(!s.serial.empty());
    // A diff against the gateway just read finds no difference.
    QVERIFY(a.session.siteDiff(path("read.xml")).ok);
  }

  void cloneOntoAnotherGateway() {
    const QString file = editedSite();
    Cli b(kSecond);
    b.answering();
    const cli::Outcome before = b.session.siteDiff(file);
    // Before the write the diff fails, showing the added terminal as not configured on this
    // gateway.
    QVERIFY(!before.ok);
    QVERIFY2(
        before.message.contains(QStringLiteral("terminal %1 / KX-TH terminal: gateway 'not configured'").arg(kNew)),
        qPrintable(before.message));
    const cli::Outcome o = b.session.siteWrite(file);
    QVERIFY2(o.ok, qPrintable(o.message));
    // Two questions: the first names both IMEIs, the second is the change list that includes the
    // new terminal.
    QCOMPARE(b.questions.size(), 2);
    QVERIFY2(
        b.questions[0].contains(QString::fromLatin1(kFirst)) && b.questions[0].contains(QString::fromLatin1(kSecond)),
        qPrintable(b.questions[0]));
    QVERIFY2(b.questions[1].contains(QStringLiteral("terminal %1").arg(kNew)), qPrintable(b.questions[1]));
    // Read back after writing, the gateway now matches the file.
    const cli::Outcome after = b.session.siteDiff(file);
    QVERIFY2(after.ok, qPrintable(after.message));
    // Only what differs was written: a second write sends nothing.
    b.gateway.clearRequests();
    const cli::Outcome again = b.session.siteWrite(file);
    QVERIFY2(again.ok && again.message.contains(QStringLiteral("nothing to change")), qPrintable(again.message));
    QCOMPARE(b.writes(), 0);
  }

  void anotherGatewayDeclinedWritesNothing() {
    const QString file = editedSite();
    Cli b(kSecond);
    b.answering();
    // Answering no to the first question must end the write there: one question, no block writes,
    // a failed outcome.
    b.answer = false;
    b.gateway.clearRequests();
    const cli::Outcome o = b.session.siteWrite(file);
    QVERIFY(!o.ok);
    QCOMPARE(b.questions.size(), 1);
    QCOMPARE(b.writes(), 0);
  }

  void terminalFailingMidWriteIsNamed() {
    const QString file = editedSite();
    const site::Site s = loaded(file);
    // The third terminal in file order; every write to its record address is refused.
    const int failing = s.terminals[2].number;
    Cli b(kSecond);
    b.answering();
    b.gateway.refuseWritesAt(kx2::thAddress(uint32_t(failing), 1));
    const cli::Outcome o = b.session.siteWrite(file);
    QVERIFY(!o.ok);
    // The message names the failing terminal and "upload interval", the field set to 42 in its
    // record.
    QVERIFY2(o.message.contains(QStringLiteral("KX-TH terminal %1").arg(failing)) &&
                 o.message.contains(QStringLiteral("upload interval")),
             qPrintable(o.message));
    // The terminals before it were written, the ones after it not.
    QCOMPARE(uint8_t(b.gateway.read(kx2::thAddress(uint32_t(s.terminals[1].number), 1), 1)[0]), uint8_t(42));
    QVERIFY(uint8_t(b.gateway.read(kx2::thAddress(uint32_t(s.terminals[3].number), 1), 1)[0]) != 42);
  }

  void damagedFileTouchesNothing() {
    QFile f(path("damaged.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Builds on the edited.xml left by the earlier tests in this class, which run first in
    // declaration order.
    QByteArray bytes = site::WriteSite(loaded(path("edited.xml")));
    const QByteArray number = "<number>" + QByteArray::number(kNew) + "</number>";
    QVERIFY(bytes.contains(number));
    // Replaces the added terminal's number with a word, so the file no longer parses.
    bytes.replace(number, "<number>ninety-nine</number>");
    f.write(bytes);
    f.close();
    Cli b(kSecond);
    b.answering();
    b.gateway.clearRequests();
    // Write and diff both refuse, and both name the line and the element that is wrong.
    for (const cli::Outcome& o : {b.session.siteWrite(path("damaged.xml")), b.session.siteDiff(path("damaged.xml"))}) {
      QVERIFY(!o.ok);
      QVERIFY2(o.message.contains(QStringLiteral("the site file is damaged: line")) &&
                   o.message.contains(QStringLiteral("<number>: 'ninety-nine' is not a whole number")),
               qPrintable(o.message));
    }
    // No request reached the gateway and no question was asked, so the file is checked before any
    // traffic.
    QVERIFY(b.gateway.requests().empty());
    QVERIFY(b.questions.isEmpty());
  }
};

QTEST_MAIN(TstSiteSession)
#include "tst_sitesession.moc"

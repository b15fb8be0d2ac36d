// One gateway's session as gx90cli runs it, on virtual time over an
// in-process gateway: what it tells while it works, the gateway clock, and
// the port that will not open.
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "base/virtualclock.h"
#include "cli/progressline.h"
#include "cli/session.h"
#include "sim/gateway.h"
#include "sim/simline.h"

using namespace gx;
using cli::Progress;

namespace {

// Steps the virtual clock one millisecond at a time until done() holds or limitMs steps have
// passed, then returns done(); with a limit of 0 it checks once without advancing.
bool advanceUntil(VirtualClock& clock, const std::function<bool()>& done, int limitMs) {
  for (int t = 0; t < limitMs && !done(); ++t) clock.advanceMs(1);
  return done();
}

// Members are built in declaration order: the clock and gateway come before the line that takes
// them, and the session comes last.
struct Cli {
  // A fixed start time, so the clock reading in readsTheGatewayClock compares as exact text.
  VirtualClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
  sim::Gateway gateway;
  sim::SimLine line{clock, &gateway};
  cli::Session session;
  // What the session told, in order: progress and questions.
  struct Told {
    qint64 atMs;
    QString text;
    // -1 for a question, or for a report that carries no count.
    int done;
    int total;
    bool question;
  };
  std::vector<Told> told;
  // Returned by every confirm call, so a test can set it before the session asks.
  bool answer = true;

  explicit Cli(Lang lang = Lang::English)
      : session(clock, line, lang,
                [this](const std::function<bool()>& done, int ms) { return advanceUntil(clock, done, ms); }) {
    session.progress = [this](const Progress& p) {
      // Each report is stamped with virtual milliseconds since the clock began.
      told.push_back({clock.elapsedUs() / 1000, p.text, p.done, p.total, false});
    };
    session.confirm = [this](const QString& q) {
      told.push_back({clock.elapsedUs() / 1000, q, -1, 0, true});
      return answer;
    };
  }
  // Keeps only reports with a count (done >= 0), dropping questions and steps.
  std::vector<Told> counts() const {
    std::vector<Told> out;
    for (const Told& t : told)
      if (t.done >= 0) out.push_back(t);
    return out;
  }
};

}  // namespace

class TstSession : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    // Test mode keeps the session's standard paths out of the user's real ones; dir_ is shared by
    // every test in this class.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
  }

  // A history read of some virtual seconds reports its count from the start,
  // at least once a second, and the whole at the end.
  void recordReadCountsEverySecond() {
    Cli c;
    QVERIFY(c.session.open(QStringLiteral("sim0")).ok);
    const QString csv = dir_.filePath(QStringLiteral("history.csv"));
    // Taken after open, so the first count's gap is measured from the start of the read itself.
    const qint64 startMs = c.clock.elapsedUs() / 1000;
    const cli::Outcome o = c.session.history(csv);
    QVERIFY2(o.ok, qPrintable(o.message));
    const qint64 endMs = c.clock.elapsedUs() / 1000;
    // More than two virtual seconds leaves room for at least one count between the first and the
    // last.
    QVERIFY2(endMs - startMs > 2000, "the read is too short to show a count in between");
    const auto counts = c.counts();
    QVERIFY(counts.size() >= 3);
    const int total = counts.front().total;
    QVERIFY(total > 10);
    QCOMPARE(counts.front().done, 0);
    QCOMPARE(counts.back().done, total);
    qint64 lastMs = startMs;
    int lastDone = 0;
    for (const auto& t : counts) {
      QCOMPARE(t.total, total);
      // Measured from startMs onward, so the first count must also come within a second of the
      // read's start.
      QVERIFY2(t.atMs - lastMs <= 1000, qPrintable(QStringLiteral("%1 ms without a count").arg(t.atMs - lastMs)));
      QVERIFY(t.done >= lastDone && t.done <= total);
      QVERIFY2(t.text.contains(QStringLiteral("%1 of %2 blocks").arg(t.done).arg(total)), qPrintable(t.text));
      lastMs = t.atMs;
      lastDone = t.done;
    }
    // Counts in between, not only the start and the end.
    QVERIFY(std::any_of(counts.begin(), counts.end(), [total](const auto& t) { return t.done > 0 && t.done < total; }));
  }

  // time without --set: the gateway's clock as it reads, beside this computer's.
  void readsTheGatewayClock() {
    Cli c;
    // The gateway runs 90 seconds behind: 05:06:07 less 90 s is 05:04:37, and aheadSeconds comes
    // out as -90, negative meaning behind.
    c.gateway.now = [&c] { return c.clock.now().addSecs(-90); };
    QVERIFY(c.session.open(QStringLiteral("sim0")).ok);
    const cli::Outcome o = c.session.readTime();
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.message, QStringLiteral("gateway clock 2026-03-04 05:04:37 (this computer: 2026-03-04 05:06:07)"));
    QCOMPARE(o.data.value(QLatin1String("time")).toString(), QStringLiteral("2026-03-04T05:04:37"));
    QCOMPARE(o.data.value(QLatin1String("aheadSeconds")).toDouble(), -90.0);
  }

  void silentGatewayHasNoClock() {
    Cli c;
    // The port itself still opens with no gateway; only the request goes unanswered and times out.
    c.line.setGateway(nullptr);  // nobody answers
    QVERIFY(c.session.open(QStringLiteral("sim0")).ok);
    const cli::Outcome o = c.session.readTime();
    QVERIFY(!o.ok);
    QCOMPARE(o.message, QStringLiteral("time: timeout!"));
  }

  // The interactive write tells of writing only once it was told yes.
  void writeAsksBeforeItWrites_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void writeAsksBeforeItWrites() {
    QFETCH(bool, yes);
    Cli c;
    c.answer = yes;
    c.session.backupFolder = dir_.filePath(QStringLiteral("backups"));
    QVERIFY(c.session.open(QStringLiteral("sim0")).ok);
    const QString file = dir_.filePath(QStringLiteral("write.xml"));
    // Reading first gives a file that matches the gateway exactly.
    QVERIFY(c.session.read(file).ok);
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QString xml = QString::fromUtf8(f.readAll());
      const QRegularExpression id(QStringLiteral("<1-2-DeviceId>(\\d+)</1-2-DeviceId>"));
      const QString before = id.match(xml).captured(1);
      QVERIFY(!before.isEmpty());
      // Raises the device id by one, for example 5 to 6, so the write has a difference to ask
      // about.
      xml.replace(id, QStringLiteral("<1-2-DeviceId>%1</1-2-DeviceId>").arg(before.toInt() + 1));
      // Truncates the file before the edited text is written back into it.
      QVERIFY(f.resize(0));
      f.write(xml.toUtf8());
    }
    // Clears what the read reported, so only the write's reports are checked.
    c.told.clear();
    const cli::Outcome o = c.session.write(file);
    QCOMPARE(o.ok, yes);
    const auto question = std::find_if(c.told.begin(), c.told.end(), [](const Cli::Told& t) { return t.question; });
    QVERIFY(question != c.told.end());
    // Before the question, no report may mention writing, which catches "write" as well as
    // "writing".
    for (auto t = c.told.begin(); t != question; ++t)
      QVERIFY2(!t->text.contains(QLatin1String("writ")), qPrintable(t->text));
    const bool toldWriting = std::any_of(question, c.told.end(), [](const Cli::Told& t) {
      return !t.question && t.text.contains(QLatin1String("writing"));
    });
    // Writing is reported after the question only on yes; on no the write also fails.
    QCOMPARE(toldWriting, yes);
  }

  // A port that will not open says why and what to do, in the run's language.
  void portThatWillNotOpen_data() {
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<PortFailure>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("permission") << Lang::English << PortFailure::NoPermission
                                << "cannot open ttyUSB0: Error opening serial port: ttyUSB0: Permission denied - "
                                   "This user may not use the port. On Linux, join the dialout group (sudo usermod "
                                   "-aG dialout $USER), then log out and log in again.";
    QTest::newRow("permission, zh") << Lang::Chinese << PortFailure::NoPermission
                                    << "无法打开 ttyUSB0: 串口打开出错: ttyUSB0: Permission denied - "
                                       "当前用户无权使用此串口。Linux 上请把自己加入 dialout 组 (sudo usermod -aG "
                                       "dialout $USER), 然后注销并重新登录。";
    QTest::newRow("in use") << Lang::English << PortFailure::InUse
                            << "cannot open ttyUSB0: Error opening serial port: ttyUSB0: Permission error while "
                               "locking the device - Another program is using the port (a terminal program, another "
                               "configuration tool or ModemManager): close it, then open the port again.";
  }
  void portThatWillNotOpen() {
    QFETCH(Lang, lang);
    QFETCH(PortFailure, kind);
    QFETCH(QString, expected);
    Cli c(lang);
    // The simulated open fails with this kind, and the message carries the port, the system error
    // and advice in the run's language.
    c.line.setOpenFailure(kind);
    const cli::Outcome o = c.session.open(QStringLiteral("ttyUSB0"));
    QVERIFY(!o.ok);
    QCOMPARE(o.message, expected);
  }

  // In Chinese the session's own words and the engine's one-language
  // messages both come in Chinese.
  void chineseMessages() {
    Cli c(Lang::Chinese);
    QVERIFY(c.session.open(QStringLiteral("sim0")).ok);
    // A password the gateway does not hold, so verification fails; the prefix is the session's own
    // word and the rest is the engine's.
    c.session.password = QStringLiteral("1111");
    const cli::Outcome o = c.session.verifyPassword();
    QVERIFY(!o.ok);
    QCOMPARE(o.message, QStringLiteral("密码: 密码错误"));
  }

  // On a terminal the counts rewrite one line and steps get lines of their
  // own; in a log every report is a line.
  void progressLine() {
    // done -1 with total 0 marks a step; the others carry block counts.
    const Progress step{QStringLiteral("reading the parameters"), -1, 0};
    const Progress at3{QStringLiteral("3 of 9 blocks"), 3, 9};
    const Progress at4{QStringLiteral("4 of 9 blocks"), 4, 9};
    const Progress other{QStringLiteral("1 of 9 blocks"), 1, 9};
    // In log mode each report is a line of its own prefixed by its name, and finish adds nothing
    // because every line is already ended.
    cli::ProgressLine log(false);
    QCOMPARE(log.report(QStringLiteral("A"), at3) + log.report(QStringLiteral("A"), at4) + log.finish(),
             QStringLiteral("A: 3 of 9 blocks\nA: 4 of 9 blocks\n"));
    cli::ProgressLine terminal(true);
    QCOMPARE(terminal.report(QStringLiteral("A"), step), QStringLiteral("A: reading the parameters\n"));
    // "\r" returns to the line's start and "\x1b[K" clears the rest of it; the count line is left
    // open.
    QCOMPARE(terminal.report(QStringLiteral("A"), at3), QStringLiteral("\rA: 3 of 9 blocks\x1b[K"));
    // Counts from several names share one line, joined by " | " in the order the names first
    // appeared.
    QCOMPARE(terminal.report(QStringLiteral("B"), other),
             QStringLiteral("\rA: 3 of 9 blocks | B: 1 of 9 blocks\x1b[K"));
    QCOMPARE(terminal.report(QStringLiteral("A"), at4), QStringLiteral("\rA: 4 of 9 blocks | B: 1 of 9 blocks\x1b[K"));
    // A step while counts are open overwrites the count line, ends it with a newline, then redraws
    // the counts on the line below.
    QCOMPARE(terminal.report(QStringLiteral("B"), step),
             QStringLiteral("\rB: reading the parameters\x1b[K\nA: 4 of 9 blocks | B: 1 of 9 blocks\x1b[K"));
    QCOMPARE(terminal.finish(), QStringLiteral("\n"));
    // Nothing is open after the first finish, so a second one returns empty.
    QCOMPARE(terminal.finish(), QString());
  }
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"

// A station's records going to its team server by themselves: when the
// pushes start on virtual time (after an operation's records, never while
// the window talks to a gateway, again later while the server fails, which
// is said once), and the window doing it after a read, to a team log that
// takes the records or one that cannot.
#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>

#include "app/lazylog.h"
#include "base/virtualclock.h"
#include "engine/commform.h"
#include "gatelog/teampush.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "support/memoryfields.h"
#include "tables/fieldlabels.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

using namespace gx;
using namespace gx::gatelog;

namespace {

// The results a pusher gives, in turn, as the table writes them: ok, more (ok with records left), fail.
class ScriptedPusher final : public Pusher {
 public:
  explicit ScriptedPusher(QStringList results) : results_(std::move(results)) {}
  PushResult push() override {
    const std::lock_guard<std::mutex> lock(m_);
    const QString r = results_.isEmpty() ? QStringLiteral("ok") : results_.takeFirst();
    PushResult p;
    p.ok = r != QLatin1String("fail");
    p.more = r == QLatin1String("more");
    p.sent = p.ok ? 3 : 0;
    if (!p.ok) p.error = QStringLiteral("no route to host");
    return p;
  }

 private:
  std::mutex m_;
  QStringList results_;
};

constexpr int kStepMs = 10;

}  // namespace

class TstTeamPush : public QObject {
  Q_OBJECT

 private slots:
  // When the pushes start, given when operations are recorded, when the window talks to a gateway and what
  // each push comes to; and what the status line is told.
  void whenPushesStart_data() {
    QTest::addColumn<QList<int>>("records");  // when operations are recorded
    QTest::addColumn<QList<int>>("busy");     // from, to: an exchange goes on (empty: none)
    QTest::addColumn<bool>("started");        // the program started at 0 (start())
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<int>("until");
    QTest::addColumn<QList<int>>("pushes");  // when each push starts
    QTest::addColumn<QStringList>("told");   // how each word to the status line begins
    const int settle = TeamPush::kSettleMs, poll = TeamPush::kPollMs, retry = TeamPush::kRetryMs;
    QTest::newRow("one operation") << QList<int>{0} << QList<int>{} << false << QStringList{} << 60'000
                                   << QList<int>{settle} << QStringList{};
    // A safe write records its backup, write and read-back: one push, after the last.
    QTest::newRow("an operation's records") << QList<int>{0, 800, 1500} << QList<int>{} << false << QStringList{}
                                            << 60'000 << QList<int>{1500 + settle} << QStringList{};
    // A record while a push is under way: another push once it has ended.
    QTest::newRow("recorded while pushing") << QList<int>{0, settle + 50} << QList<int>{} << false << QStringList{}
                                            << 60'000 << QList<int>{settle, settle + poll + settle} << QStringList{};
    // Due while the window talks to a gateway: looked at again each second until the exchange is over.
    QTest::newRow("held back by an exchange") << QList<int>{0} << QList<int>{1500, 4200} << false << QStringList{}
                                              << 60'000 << QList<int>{settle + 3 * TeamPush::kBusyMs} << QStringList{};
    QTest::newRow("at start") << QList<int>{} << QList<int>{} << true << QStringList{} << 60'000
                              << QList<int>{TeamPush::kStartMs} << QStringList{};
    // A push that reached its bound: the next round follows at once.
    QTest::newRow("more than a round") << QList<int>{0} << QList<int>{} << false
                                       << QStringList{QStringLiteral("more"), QStringLiteral("more")} << 60'000
                                       << QList<int>{settle, settle + 2 * poll, settle + 4 * poll} << QStringList{};
    // The server cannot be reached: said once, tried again ever less often; records meanwhile wait for the
    // next try; the first push that works says so, and what was recorded since goes with it.
    const int first = settle, second = first + poll + retry, third = second + poll + 2 * retry;
    QTest::newRow("a server that fails, then works")
        << QList<int>{0, 30'000, 100'000} << QList<int>{} << false
        << QStringList{QStringLiteral("fail"), QStringLiteral("fail"), QStringLiteral("ok")} << third + 60'000
        << QList<int>{first, second, third}
        << QStringList{QStringLiteral("The team server cannot take"), QStringLiteral("Pushed to the team server")};
    // The waits double up to their longest and stay there.
    const int longest = TeamPush::kMaxRetryMs, last = settle + 6 * poll + 15 * retry + 2 * longest;
    QTest::newRow("a server long gone") << QList<int>{0} << QList<int>{} << false
                                        << QStringList(9, QStringLiteral("fail")) << last + 1000
                                        << QList<int>{settle,
                                                      settle + poll + retry,
                                                      settle + 2 * poll + 3 * retry,
                                                      settle + 3 * poll + 7 * retry,
                                                      settle + 4 * poll + 15 * retry,
                                                      settle + 5 * poll + 15 * retry + longest,
                                                      last}
                                        << QStringList{QStringLiteral("The team server cannot take")};
  }
  void whenPushesStart() {
    QFETCH(QList<int>, records);
    QFETCH(QList<int>, busy);
    QFETCH(bool, started);
    QFETCH(QStringList, results);
    QFETCH(int, until);
    QFETCH(QList<int>, pushes);
    QFETCH(QStringList, told);
    VirtualClock clock;
    TeamPush push(clock, [results] { return std::make_unique<ScriptedPusher>(results); });
    bool exchange = false;
    push.busy = [&exchange] { return exchange; };
    QStringList words;
    push.tell = [&words](const QString& word) { words << word; };
    if (started) push.start();
    QList<int> startedAt;
    for (int t = 0; t < until; t += kStepMs) {
      exchange = busy.size() == 2 && t >= busy[0] && t < busy[1];
      if (records.contains(t)) push.recorded();
      const int before = push.pushes();
      clock.advanceMs(kStepMs);
      if (push.pushes() > before) {
        startedAt << t + kStepMs;
        push.waitForPush();  // the worker's end, taken on the next poll of the virtual clock
      }
    }
    QCOMPARE(startedAt, pushes);
    QCOMPARE(words.size(), told.size());
    for (qsizetype i = 0; i < told.size(); ++i) QVERIFY2(words[i].startsWith(told[i]), qPrintable(words[i]));
    // The word of a failure says why and that nothing is lost.
    for (const QString& w : words)
      if (w.startsWith(QLatin1String("The team server cannot take")))
        QVERIFY2(w.contains(QStringLiteral("no route to host")) && w.contains(QStringLiteral("stay on this computer")),
                 qPrintable(w));
  }

  // The window after a read, with a team log named: a log that takes the records has them a little after the
  // read, and the window says nothing; one that cannot take them is said once in the status bar, the read
  // goes on as ever, and once the team log is sound again every record goes, each once.
  void windowPushesAfterItsOperations_data() {
    QTest::addColumn<bool>("sound");
    QTest::newRow("a team log that takes them") << true;
    QTest::newRow("a team log that cannot, then can") << false;
  }
  void windowPushesAfterItsOperations() {
    QFETCH(bool, sound);
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("station.sqlite"));
    const QString team = dir.filePath(QStringLiteral("team.sqlite"));
    if (!sound) {
      QFile f(team);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray("no database\n").repeated(64)) > 0);
    }
    VirtualClock clock;
    sim::Gateway gateway;
    gateway.now = [&clock] { return clock.now(); };
    sim::SimLine line(clock, &gateway);
    test::RecordingDialogs dialogs;
    app::LazyGatewayLog log(&ui::windowFieldLabels(), Lang::English, local);
    log.pushTo(clock, team);
    QVERIFY(log.teamPush());
    MainApp::Platform platform{clock, dialogs, line, QStringLiteral("English (United States)"), nullptr, &log};
    platform.teamPush = log.teamPush();
    MainApp app(platform);
    WidgetFields& fields = app.form1().fields();
    const QString saved = QStringLiteral("File saved: before");
    fields.setText(QStringLiteral("rzstspn3"), saved);
    fields.setText(QStringLiteral("cbb114"), QStringLiteral("sim0"));
    app.comm().TogglePort();
    const auto read = [&] {
      qobject_cast<QAbstractButton*>(fields.find(QStringLiteral("Button9")))->click();
      clock.advanceMs(1000);
      QCOMPARE(dialogs.take(), QStringLiteral("box:    Success!   "));
    };
    // Until the push has ended and been taken in, on virtual time.
    const auto settle = [&](int ms) {
      const int pushes = log.teamPush()->pushes();
      clock.advanceMs(ms);
      QVERIFY(log.teamPush()->pushes() > pushes);
      log.teamPush()->waitForPush();
      clock.advanceMs(TeamPush::kPollMs);
    };
    const auto onTeam = [&] {
      GatewayLog t;
      t.setSpoolPath(QString());
      return t.open(team) ? t.count() : -1;
    };

    read();
    QCOMPARE(log.log().count(), 1);
    QCOMPARE(onTeam(), sound ? 0 : -1);  // not during the operation
    settle(TeamPush::kSettleMs);
    if (sound) {
      QCOMPARE(onTeam(), 1);
      QCOMPARE(fields.text(QStringLiteral("rzstspn3")), saved);
      QVERIFY(dialogs.shown.empty());
      return;
    }
    const QString said = fields.text(QStringLiteral("rzstspn3"));
    QVERIFY2(said.contains(QStringLiteral("stay on this computer")), qPrintable(said));
    QVERIFY(dialogs.shown.empty());  // no box: the read went on as ever
    // Said once: a second read, and the try after it that fails again, leave the status bar to others.
    fields.setText(QStringLiteral("rzstspn3"), saved);
    read();
    QCOMPARE(log.log().count(), 2);
    settle(TeamPush::kRetryMs);
    QCOMPARE(fields.text(QStringLiteral("rzstspn3")), saved);
    QCOMPARE(onTeam(), -1);
    // The team log sound again (here: a fresh one): the next try sends both.
    QVERIFY(QFile::remove(team));
    settle(2 * TeamPush::kRetryMs);
    QCOMPARE(onTeam(), 2);
    QCOMPARE(fields.text(QStringLiteral("rzstspn3")), QStringLiteral("Pushed to the team server: 2 record(s)"));
    // Nothing goes twice.
    read();
    settle(TeamPush::kSettleMs);
    QCOMPARE(onTeam(), 3);
  }
};

QTEST_MAIN(TstTeamPush)
#include "tst_teampush.moc"

// The command line's record reads on virtual time: a gateway that does not
// answer ends the read with a word on it, seconds in, not after every block
// has timed out; and nothing is saved as if it were the gateway's records.
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "base/virtualclock.h"
#include "cli/session.h"
#include "sim/gateway.h"
#include "sim/simline.h"

using namespace gx;

namespace {

struct Cli {
  VirtualClock clock;
  sim::Gateway gateway;
  sim::SimLine line{clock, &gateway};
  cli::Session session{clock, line, Lang::English, [this](const std::function<bool()>& done, int limitMs) {
                         for (int t = 0; t < limitMs && !done(); t += 10) clock.advanceMs(10);
                         return done();
                       }};
};

}  // namespace

class TstCliReads : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void silentGatewayEndsTheRead_data() {
    QTest::addColumn<bool>("alarms");
    QTest::addColumn<QString>("said");
    QTest::newRow("history") << false
                             << QStringLiteral("history: The gateway stopped answering: 0 of 250 blocks were read!");
    QTest::newRow("alarms") << true
                            << QStringLiteral("alarms: The gateway stopped answering: 0 of 62 blocks were read!");
  }
  void silentGatewayEndsTheRead() {
    QFETCH(bool, alarms);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("records.csv"));
    Cli c;
    QVERIFY(c.session.open(QStringLiteral("sim0")).ok);
    c.gateway.setSilent(true);
    const qint64 start = c.clock.nowMs();
    const cli::Outcome o = alarms ? c.session.alarms(csv) : c.session.history(csv);
    QVERIFY(!o.ok);
    QCOMPARE(o.message, said);
    // Three time-outs of 2 s, not one per block.
    QVERIFY2(c.clock.nowMs() - start <= 6100, qPrintable(QString::number(c.clock.nowMs() - start)));
    QVERIFY(!QFile::exists(csv));
  }
};

QTEST_MAIN(TstCliReads)
#include "tst_clireads.moc"

// The simulated terminals' current values move with device time: from their
// start values, within their swing, the same on every run.
#include <QTest>

#include "link/frame.h"
#include "sim/gateway.h"
#include "sim/valuedrift.h"

using namespace gx;
using namespace gx::sim;

namespace {

// Temperature and humidity of terminal n from the gateway's two 0x86 answers.
std::pair<int, int> currentOf(Gateway& gw, int n) {
  QByteArray all;
  gw.send = [&all](const QByteArray& b, int) { all += b; };
  QByteArray table;
  for (uint32_t address : {0u, 128u}) {
    all.clear();
    gw.receive(buildFrame(cmd::CurrentValues, address, QByteArray(128, char(0xFF))));
    table += all.mid(8, dataLength(all));
  }
  const auto le = [&table](int at) { return int(int16_t(uint8_t(table[at]) | uint8_t(table[at + 1]) << 8)); };
  return {le(4 * (n - 1)), le(4 * (n - 1) + 2)};
}

void tickFor(Gateway& gw, int ms) {
  for (int t = 0; t < ms; t += 250) gw.tick(250);
}

}  // namespace

class TstValueDrift : public QObject {
  Q_OBJECT
 private slots:
  void swingStaysWithinItsBounds_data() {
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("swing");
    QTest::newRow("terminal 1 temperature") << 1 << 0 << kTemperatureSwing;
    QTest::newRow("terminal 1 humidity") << 1 << 1 << kHumiditySwing;
    QTest::newRow("terminal 6 temperature") << 6 << 0 << kTemperatureSwing;
    QTest::newRow("terminal 100 humidity") << 100 << 1 << kHumiditySwing;
  }
  void swingStaysWithinItsBounds() {
    QFETCH(int, terminal);
    QFETCH(int, channel);
    QFETCH(int, swing);
    QCOMPARE(driftTenths(terminal, channel, 0), 0);
    int low = 0, high = 0, changes = 0, previous = 0;
    for (int64_t s = 0; s <= 2 * 600; ++s) {  // two of the longest swings
      const int v = driftTenths(terminal, channel, s * 1000);
      QVERIFY2(v >= -swing && v <= swing, qPrintable(QString::number(s)));
      // A slow swing: never more than two tenths a second.
      QVERIFY2(qAbs(v - previous) <= 2, qPrintable(QString::number(s)));
      if (v != previous) ++changes;
      previous = v;
      low = qMin(low, v);
      high = qMax(high, v);
    }
    QVERIFY(low <= -swing + 1 && high >= swing - 1);  // reaches (about) both ends
    QVERIFY(changes > 50);
  }

  void humidityStaysAPercentage_data() {
    QTest::addColumn<int>("start");
    QTest::newRow("dry") << 10;
    QTest::newRow("saturated") << 995;
  }
  void humidityStaysAPercentage() {
    QFETCH(int, start);
    for (int64_t s = 0; s <= 600; s += 5) {
      const int v = driftedValue(int16_t(start), 3, 1, s * 1000);
      QVERIFY(v >= 0 && v <= 1000);
    }
  }

  // Through the device: repeated reads differ as time passes, the cold room
  // stays below zero, and two gateways agree at the same moment.
  void gatewayAnswersDriftWithTicks() {
    Gateway a, b;
    const auto start = currentOf(a, 1);
    QCOMPARE(start, std::make_pair(-182, 712));
    tickFor(a, 90'000);
    tickFor(b, 90'000);
    const auto later = currentOf(a, 1);
    QVERIFY(later != start);
    QVERIFY(later.first < 0);
    QCOMPARE(currentOf(b, 1), later);
    QCOMPARE(currentOf(a, 2).first - 224, driftTenths(2, 0, 90'000));
    // A terminal reports from within its limits: a freezer's -25 to -15 °C.
    QByteArray freezer(330, 0);
    const auto put = [&freezer](int at, int v) {
      freezer[at] = char(v & 0xFF);
      freezer[at + 1] = char((v >> 8) & 0xFF);
    };
    freezer[0] = 5;
    put(2, -150), put(4, 950), put(6, -250), put(8, 300);
    a.write(Gateway::kTerminalBase + 70 * 0x200, freezer);
    const auto frozen = currentOf(a, 71);
    QCOMPARE(frozen.first, -200 + driftTenths(71, 0, 90'000));
    QCOMPARE(frozen.second, 625 + driftTenths(71, 1, 90'000));
    // A terminal that is not configured still reads as "not set".
    QCOMPARE(currentOf(a, 70), std::make_pair(-1, -1));
  }
};

QTEST_GUILESS_MAIN(TstValueDrift)
#include "tst_valuedrift.moc"

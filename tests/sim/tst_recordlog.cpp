// The records the simulator holds: a few days of readings from several
// terminals, alarms where the readings cross the terminals' limits, empty
// slots, the same set for the same seed, and the erase command.
#include <QtTest>
#include <map>

#include "link/frame.h"
#include "sim/gateway.h"
#include "sim/recordlog.h"

using gx::buildFrame;
using gx::sim::Gateway;
namespace cmd = gx::cmd;

namespace {

constexpr int kGridRows = 2000;  // the program's history grid

struct Slot {
  int position;
  int number, terminal;
  QDateTime time;
  int gsm, battery, volts;
  bool power;
  int temp, hum;
};

int le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// A gateway whose answers are collected, asked block by block as the program asks.
struct Rig {
  Gateway gw;
  QByteArray answer;
  Rig() {
    gw.send = [this](const QByteArray& b, int) { answer += b; };
  }
  QByteArray ask(const QByteArray& request) {
    answer.clear();
    gw.receive(request);
    return answer;
  }
  QByteArray blocks(uint32_t base, int count) {
    QByteArray data;
    for (int b = 0; b < count; ++b) {
      const QByteArray a = ask(buildFrame(cmd::BlockRead, base + uint32_t(b) * 256, {}));
      if (!gx::frameCheckOk(a) || gx::dataLength(a) != 256) return {};
      data += a.mid(8, 256);
    }
    return data;
  }
  // Slots that hold a record; erased ones are counted in `empty`.
  std::vector<Slot> records(uint32_t base, int count, int* empty = nullptr) {
    const QByteArray data = blocks(base, count / 8);
    std::vector<Slot> out;
    for (int k = 0; k < count && (k + 1) * 32 <= data.size(); ++k) {
      const auto* r = reinterpret_cast<const uint8_t*>(data.constData()) + k * 32;
      if (le16(r) == 0xFFFF) {
        if (empty) ++*empty;
        continue;
      }
      out.push_back({k, le16(r), r[4], QDateTime(QDate(2000 + r[5], r[6], r[7]), QTime(r[8], r[9], r[10])), r[11],
                     r[12], r[13] & 0x7F, bool(r[13] & 0x80), int16_t(le16(r + 14)), int16_t(le16(r + 16))});
    }
    return out;
  }
};

}  // namespace

class TstRecordLog : public QObject {
  Q_OBJECT
 private slots:
  void historyIsAFewDaysOfSeveralTerminals() {
    Rig rig;
    int empty = 0;
    const std::vector<Slot> h = rig.records(Gateway::kHistoryBase, kGridRows, &empty);
    QVERIFY(h.size() > 1000);
    std::map<int, std::vector<Slot>> byTerminal;
    for (size_t i = 0; i < h.size(); ++i) {
      const Slot& s = h[i];
      QVERIFY(s.time.isValid());
      QVERIFY(s.time <= Gateway::kRecordLogEnd);
      QVERIFY(s.gsm >= 14 && s.gsm <= 31);
      QVERIFY(s.temp > -400 && s.temp < 800 && s.hum > 0 && s.hum < 1000);
      if (i > 0) {
        QVERIFY(s.number > h[i - 1].number);
        QVERIFY(s.time >= h[i - 1].time);
      }
      byTerminal[s.terminal].push_back(s);
    }
    QVERIFY(byTerminal.size() >= 3);
    QVERIFY(h.front().time.daysTo(h.back().time) >= 2);
    // Every few minutes; one longer gap where the gateway restarted.
    for (const auto& [terminal, list] : byTerminal) {
      int longGaps = 0;
      for (size_t i = 1; i < list.size(); ++i) {
        const qint64 gap = list[i - 1].time.secsTo(list[i].time);
        QVERIFY2(gap > 0 && gap <= 30 * 60, qPrintable(list[i].time.toString()));
        if (gap > 15 * 60) ++longGaps;
      }
      QVERIFY(longGaps <= 1);
    }
    // Erased slots among the records, not only after them, and all of it in the grid's rows.
    QVERIFY(h.back().position - int(h.size()) + 1 > 0);
    QVERIFY(empty > 0);
    QVERIFY(h.back().position < kGridRows - 1);
  }

  void alarmsFollowThresholdCrossings() {
    Rig rig;
    const std::vector<Slot> h = rig.records(Gateway::kHistoryBase, kGridRows);
    const std::vector<Slot> alarms = rig.records(Gateway::kAlarmBase, 496);
    // The limits as the gateway keeps them in its terminal records.
    struct Limits {
      int tempHigh, humHigh, tempLow, humLow;
      bool recoverTemp, recoverHum;
    };
    std::map<int, Limits> limits;
    for (int n = 1; n <= 100; ++n) {
      const QByteArray r = rig.gw.read(Gateway::kTerminalBase + uint32_t(n - 1) * 0x200, 10);
      const auto* p = reinterpret_cast<const uint8_t*>(r.constData());
      if (p[0] == 0xFF) continue;
      limits[n] = {int16_t(le16(p + 2)), int16_t(le16(p + 4)), int16_t(le16(p + 6)),
                   int16_t(le16(p + 8)), bool(p[1] & 1),       bool(p[1] & 2)};
    }
    QVERIFY(!limits.empty());

    // Walk each terminal's readings: leaving the limits, returning (when the
    // terminal reports returns) and mains power changing raise an alarm.
    struct State {
      int temp = 0, hum = 0;
      bool power = true;
    };
    std::map<int, State> state;
    std::vector<const Slot*> expected;
    int highs = 0, returns = 0, mains = 0;
    for (const Slot& s : h) {
      State& st = state[s.terminal];
      bool raise = s.power != st.power;
      mains += raise;
      st.power = s.power;
      if (const auto l = limits.find(s.terminal); l != limits.end()) {
        const int t = s.temp > l->second.tempHigh ? 1 : s.temp < l->second.tempLow ? -1 : 0;
        const int u = s.hum > l->second.humHigh ? 1 : s.hum < l->second.humLow ? -1 : 0;
        if (t != st.temp && (t != 0 || l->second.recoverTemp)) {
          raise = true;
          (t == 1 ? highs : returns) += t >= 0;
        }
        if (u != st.hum && (u != 0 || l->second.recoverHum)) raise = true;
        st.temp = t;
        st.hum = u;
      }
      if (raise) expected.push_back(&s);
    }
    QVERIFY(highs >= 2 && returns >= 2 && mains >= 2);
    QCOMPARE(alarms.size(), expected.size());
    for (size_t i = 0; i < alarms.size(); ++i) {
      const Slot& a = alarms[i];
      const Slot& e = *expected[i];
      QCOMPARE(a.number, int(i) + 1);
      QCOMPARE(a.position, int(i));
      QCOMPARE(a.terminal, e.terminal);
      QCOMPARE(a.time, e.time);
      QCOMPARE(a.temp, e.temp);
      QCOMPARE(a.hum, e.hum);
      QCOMPARE(a.power, e.power);
    }
  }

  void sameSeedSameRecords_data() {
    QTest::addColumn<qulonglong>("seed");
    QTest::addColumn<bool>("same");
    QTest::newRow("default seed again") << qulonglong(gx::sim::kDefaultRecordSeed) << true;
    QTest::newRow("another seed") << qulonglong(gx::sim::kDefaultRecordSeed + 1) << false;
  }
  void sameSeedSameRecords() {
    QFETCH(qulonglong, seed);
    QFETCH(bool, same);
    const Gateway fresh;
    Gateway other;
    other.eraseRecords();
    other.loadRecordLog(seed);
    const auto area = [](const Gateway& g) {
      return g.read(Gateway::kHistoryBase, int(Gateway::kMemorySize - Gateway::kHistoryBase));
    };
    QCOMPARE(area(other) == area(fresh), same);
    QVERIFY(other.read(Gateway::kHistoryBase, 32) != QByteArray(32, char(0xFF)));
  }

  void eraseEmptiesEveryRecordBlock() {
    Rig rig;
    const QByteArray below = rig.gw.read(0, int(Gateway::kHistoryBase));
    for (int round = 0; round < 2; ++round) {  // an empty device erases as well
      const QByteArray a = rig.ask(buildFrame(cmd::EraseRecords, 0, QByteArray(1, char(0xFF))));
      QVERIFY(gx::frameCheckOk(a));
      QCOMPARE(uint8_t(a[1]), uint8_t(cmd::EraseRecords));
      QCOMPARE(gx::frameAddress(a), 0u);
      QCOMPARE(gx::dataLength(a), 1);  // what the program takes as done
      QCOMPARE(uint8_t(a[8]), uint8_t(1));
      const int blocks = int(Gateway::kAlarmBase - Gateway::kHistoryBase) / 256;
      QCOMPARE(rig.blocks(Gateway::kHistoryBase, blocks), QByteArray(blocks * 256, char(0xFF)));
      QCOMPARE(rig.blocks(Gateway::kAlarmBase, blocks), QByteArray(blocks * 256, char(0xFF)));
      QCOMPARE(rig.gw.read(0, int(Gateway::kHistoryBase)), below);  // parameters and terminals stay
    }
  }
};

QTEST_GUILESS_MAIN(TstRecordLog)
#include "tst_recordlog.moc"

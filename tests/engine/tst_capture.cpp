// What crosses the port reaches the traffic log once each, in order: frames
// written, answers handed up, text and remnants the flush throws out.
#include <QTest>

#include "engine/devicecommands.h"
#include "engine/password.h"
#include "link/frame.h"
#include "support/enginerig.h"
#include "support/hex.h"

using namespace gx;

namespace {
using test::hx;

struct Seen {
  TrafficDir dir;
  QByteArray bytes;
};

std::vector<Seen> seen(const TrafficLog& log) {
  std::vector<Seen> out;
  for (quint64 s = log.firstSeq(); s < log.endSeq(); ++s) out.push_back({log.bySeq(s)->dir, log.bySeq(s)->bytes});
  return out;
}
}  // namespace

class TstCapture : public QObject {
  Q_OBJECT
 private slots:
  void everyCrossingOnce() {
    test::EngineRig r;
    r.fields.texts[QStringLiteral("RzEdit15")] = QStringLiteral("9068");
    r.form.command<Slot::password>()->Execute();  // port closed: nothing is written, nothing recorded
    QCOMPARE(r.form.traffic.size(), 0);
    r.dialogs.shown.clear();
    r.openPort();
    r.form.command<Slot::password>()->Execute();
    const QByteArray request = r.takeSent();
    QVERIFY(frameCheckOk(request));
    const QByteArray answer = buildFrame(cmd::Password, 0, hx("01"));
    r.line.inject(answer);
    r.clock.advanceMs(2000);  // flush ticks with nothing left: no empty entry
    const QByteArray text = "#DBUGS10002AB\r\n";
    r.line.inject(text);
    r.clock.advanceMs(2000);
    const QByteArray stalled = hx("23 83 00 00");
    r.line.inject(stalled);
    r.clock.advanceMs(2000);

    const std::vector<Seen> got = seen(r.form.traffic);
    const std::vector<Seen> want{{TrafficDir::Sent, request},
                                 {TrafficDir::Received, answer},
                                 {TrafficDir::Received, text},
                                 {TrafficDir::Received, stalled}};
    QCOMPARE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      QCOMPARE(got[i].dir, want[i].dir);
      QCOMPARE(got[i].bytes, want[i].bytes);
    }
    QCOMPARE(decodeTraffic(got[3].bytes).check, TrafficCheck::Incomplete);
  }

  // Traces go to support: the device password never shows in the monitor or
  // its CSV, neither as text nor as hex, nor through the check byte over it.
  // What goes to the port is unchanged, and the check still reads OK.
  void passwordsHidden_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("check");
    QTest::newRow("verification") << false << "23 01 00 00 00 00 00 04 ** ** ** ** **"
                                  << "****"
                                  << "OK";
    QTest::newRow("change line") << true << "** ** ** ** 50 ** ** ** ** 0D 0A"
                                 << "****P****.." << QString();
  }
  void passwordsHidden() {
    QFETCH(bool, change);
    QFETCH(QString, hex);
    QFETCH(QString, text);
    QFETCH(QString, check);
    test::EngineRig r;
    r.openPort();
    r.fields.texts[QStringLiteral("RzEdit15")] = QStringLiteral("9068");
    r.fields.texts[QStringLiteral("RzEdit68")] = QStringLiteral("9068");
    r.fields.texts[QStringLiteral("RzEdit2")] = QStringLiteral("5731");
    r.fields.texts[QStringLiteral("edtPasswordConfirm")] = QStringLiteral("5731");
    if (change)
      ChangePassword(r.form);
    else
      r.form.command<Slot::password>()->Execute();
    const QByteArray sent = r.takeSent();
    QCOMPARE(sent, change ? QByteArray("9068P5731\r\n") : buildFrame(cmd::Password, 0, "9068"));
    const TrafficEntry* e = r.form.traffic.bySeq(0);
    QVERIFY(e);
    const TrafficDecoded d = decodeTraffic(e->bytes);
    QCOMPARE(trafficCell(*e, d, 6, Lang::English), hex);
    QCOMPARE(trafficCell(*e, d, 7, Lang::English), text);
    QCOMPARE(trafficCell(*e, d, 5, Lang::English), check);
    const QByteArray csv = trafficCsv({e}, Lang::English);
    QVERIFY(csv.contains(hex.toLatin1()));
    for (const char* secret : {"9068", "5731", "39 30 36 38", "35 37 33 31"}) QVERIFY2(!csv.contains(secret), secret);
    // Answers carry no password and stay as they came.
    const QByteArray answer = buildFrame(cmd::Password, 0, hx("01"));
    r.line.inject(answer);
    r.clock.advanceMs(2000);
    if (!change) {
      const TrafficEntry* a = r.form.traffic.bySeq(1);
      QVERIFY(a);
      QCOMPARE(trafficCell(*a, decodeTraffic(a->bytes), 6, Lang::English), trafficHex(answer));
    }
  }

  // The assembler holds 300 bytes and drops the rest, but the monitor shows
  // every byte that came, in order, in the entry of the flush; the next
  // input starts an entry of its own.
  void bytesBeyondTheBuffer_data() {
    QTest::addColumn<QByteArray>("input");
    QByteArray line(348, 'x');
    for (int i = 0; i < line.size(); ++i) line[i] = char('a' + i % 26);
    QTest::newRow("350-byte text line") << line + "\r\n";
    // A frame announcing more data than the buffer holds never completes.
    QTest::newRow("frame longer than the buffer") << hx("23 83 00 00 10 00 01 40") + QByteArray(321, '\x5A');
    QTest::newRow("exactly 300 bytes") << QByteArray(300, 'q');
  }
  void bytesBeyondTheBuffer() {
    QFETCH(QByteArray, input);
    test::EngineRig r;
    r.openPort();
    r.line.inject(input);
    r.clock.advanceMs(2000);
    const QByteArray after = buildFrame(cmd::Password, 0, hx("01"));
    r.line.inject(after);
    r.clock.advanceMs(2000);
    const std::vector<Seen> got = seen(r.form.traffic);
    QCOMPARE(got.size(), size_t(2));
    QCOMPARE(got[0].dir, TrafficDir::Received);
    QCOMPARE(got[0].bytes.size(), input.size());
    QCOMPARE(got[0].bytes, input);
    QCOMPARE(got[1].bytes, after);
  }
};

QTEST_GUILESS_MAIN(TstCapture)
#include "tst_capture.moc"

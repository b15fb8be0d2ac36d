// Password verification end to end against a manual device line.
#include <QTest>

#include "engine/password.h"
#include "support/enginerig.h"
#include "support/hex.h"

using namespace gx;

namespace {
using test::hx;
}  // namespace

class TstPassword : public QObject {
  Q_OBJECT
 private slots:
  void request_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("four digits") << "9068" << hx("23 01 00 00 00 00 00 04 39 30 36 38 02");
    QTest::newRow("three characters then 0xFF") << "123" << hx("23 01 00 00 00 00 00 04 31 32 33 FF CA");
    QTest::newRow("empty box sends four 0xFF") << "" << hx("23 01 00 00 00 00 00 04 FF FF FF FF 05");
    QTest::newRow("a program wrote more than 4") << "123456" << hx("23 01 00 00 00 00 00 04 31 32 33 34 01");
  }
  void request() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, frame);
    test::EngineRig r;
    r.openPort();
    r.fields.texts["RzEdit15"] = typed;
    r.form.command<Slot::password>()->Execute();
    QCOMPARE(r.takeSent(), frame);
    QVERIFY(r.form.command<Slot::password>()->awaiting());
  }

  void answer_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("status");
    QByteArray bad = buildFrame(0x01, 0, hx("01"));
    bad[bad.size() - 1] = char(bad.back() ^ 0x40);
    QTest::newRow("correct") << buildFrame(0x01, 0, hx("01")) << "box:  Password correct!  "
                             << "box:密码正确!"
                             << "";
    QTest::newRow("wrong") << buildFrame(0x01, 0, hx("00")) << "dialog:   password error   "
                           << "dialog:   password error   "
                           << "";
    QTest::newRow("check byte wrong") << bad << ""
                                      << ""
                                      << "receive sum error";
    // With N = 0 the check byte (here 0x01) sits where data byte 1 would be.
    QTest::newRow("no data byte") << buildFrame(0x01, 0, {}) << ""
                                  << ""
                                  << "receive data status:answer too short";
  }
  void answer() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QFETCH(QString, status);
    for (Lang lang : {Lang::English, Lang::Chinese}) {
      test::EngineRig r;
      r.captions.setLang(lang);
      r.openPort();
      r.form.command<Slot::password>()->Execute();
      r.line.inject(answer);
      QCOMPARE(r.dialogs.take(), lang == Lang::English ? english : chinese);
      QVERIFY(r.dialogs.shown.empty());
      QCOMPARE(r.fields.texts.value("rzstspn2"), status);
      QVERIFY(!r.form.command<Slot::password>()->awaiting());
      r.clock.advanceMs(2500);  // no time-out after an answer
      QVERIFY(r.dialogs.shown.empty());
    }
  }

  // A frame of another command (say a late copy of an earlier answer) or a
  // line of the debug monitor's traffic says nothing and does not end the
  // wait: the verdict after it is still taken, and without one the time-out
  // still comes. A frame stopped the response time-out, which starts again;
  // text leaves it running.
  void otherCommandKeepsWaiting_data() {
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<int>("waitLeft");  // ms the wait goes on after the stray
    QTest::addColumn<QByteArray>("verdict");
    QTest::addColumn<QString>("said");
    const QByteArray frame = buildFrame(0x83, 0x100, QByteArray(256, '\x11'));
    const QByteArray traffic = "RecGp:63\r\n" + QByteArray(63, 'x') + "\r\n";
    for (const auto& [what, stray, left] :
         {std::tuple{"another frame", frame, 2000}, std::tuple{"a traffic line", traffic, 500}}) {
      QTest::addRow("%s, correct after it", what)
          << stray << left << buildFrame(0x01, 0, hx("01")) << "box:  Password correct!  ";
      QTest::addRow("%s, wrong after it", what)
          << stray << left << buildFrame(0x01, 0, hx("00")) << "dialog:   password error   ";
      QTest::addRow("%s, nothing after it", what) << stray << left << QByteArray() << "box:    timeout!   ";
    }
  }
  void otherCommandKeepsWaiting() {
    QFETCH(QByteArray, stray);
    QFETCH(int, waitLeft);
    QFETCH(QByteArray, verdict);
    QFETCH(QString, said);
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::password>()->Execute();
    r.clock.advanceMs(1500);
    r.line.inject(stray);
    QVERIFY(r.dialogs.shown.empty());
    QCOMPARE(r.fields.texts.value("rzstspn2"), QString());
    QVERIFY(r.form.command<Slot::password>()->awaiting());
    r.clock.advanceMs(waitLeft - 1);
    QVERIFY(r.dialogs.shown.empty());
    r.line.inject(verdict);
    r.clock.advanceMs(1);
    QCOMPARE(r.dialogs.take(), said);
    QVERIFY(r.dialogs.shown.empty());
    QVERIFY(!r.form.command<Slot::password>()->awaiting());
  }

  void timeoutThenLateAnswerIgnored() {
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::password>()->Execute();
    r.clock.advanceMs(2000);
    QCOMPARE(r.fields.texts.value("rzstspn3"), QStringLiteral("time out_cmd_key"));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    r.line.inject(buildFrame(0x01, 0, hx("01")));
    QVERIFY(r.dialogs.shown.empty());
  }

  void portClosed() {
    test::EngineRig r;
    r.form.SetHistoryPacing(true);
    r.form.command<Slot::password>()->Execute();
    QCOMPARE(r.dialogs.take(), QStringLiteral("dialog:Com Port Open Failure"));
    QVERIFY(r.line.written.empty());
    QVERIFY(!r.form.tmr4->enabled());
    QVERIFY(r.allButtonsEnabled(true));
  }

  // Closing the port while the answer is awaited: the verification ends in its time-out.
  void closedWhileWaiting() {
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::password>()->Execute();
    r.form.TogglePort();
    QVERIFY(!r.form.opencom->isOpen());
    r.clock.advanceMs(2000);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
  }
};

QTEST_GUILESS_MAIN(TstPassword)
#include "tst_password.moc"

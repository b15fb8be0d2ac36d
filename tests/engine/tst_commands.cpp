// The command object family: transactions, time-outs, resends, the button
// lock, verification statuses and record streams.
#include <QTest>

#include "engine/commands.h"
#include "support/enginerig.h"
#include "support/hex.h"

using namespace gx;

namespace {

using test::hx;

class tprobe : public thardcover {
 public:
  tprobe(CommForm& f, uint8_t command, bool retries = false) : thardcover(f) {
    frame_.command = command;
    frame_.setAddress(0);
    frame_.setLength(0);
    if (retries) {
      retryEnabled_ = 1;
      retryLimit_ = 3;
    }
  }
  void FillRequest() override {}
  void OnAnswer() override { ++answers; }
  void OnA0Response() override { ++acks; }
  void OnTimeout() override {
    ++timeouts;
    thardcover::OnTimeout();
  }
  int answers = 0, acks = 0, timeouts = 0;
};

class tstream : public tctncmdhc {
 public:
  tstream(CommForm& f, int total, uint8_t command = 0x83) : tctncmdhc(f) {
    frame_.command = command;
    frame_.setLength(0);
    total_ = uint8_t(total);
  }
  void FillRequest() override { SetAddress(0x1000 + 256 * (current_ - 1)); }
  void OnAnswer() override { answered.push_back(current_); }
  void OnA0Response() override {}
  std::vector<int> answered;
};

}  // namespace

class TstCommands : public QObject {
  Q_OBJECT
 private slots:
  void executeWithPortClosed() {
    test::EngineRig r;
    tprobe p(r.form, 0x05);
    r.form.SetHistoryPacing(true, &p);
    r.form.SetReadAllWatchdog(true);
    r.form.LockUi();
    p.Execute();
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:Com Port Open Failure"));
    QVERIFY(r.line.written.empty());
    QVERIFY(!r.form.tmr4->enabled());
    QVERIFY(!r.form.tmr6->enabled());
    QVERIFY(r.allButtonsEnabled(true));
    QVERIFY(!p.awaiting());
  }

  void answerEndsTheExchange() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    p.Execute();
    QCOMPARE(r.takeSent(), hx("23 05 00 00 00 00 00 00 05"));
    QVERIFY(p.awaiting());
    QVERIFY(r.form.tmr1->enabled());
    QCOMPARE(r.form.mmo1.text(), QStringLiteral(" 23 05 00 00 00 00 00 00 05"));
    r.line.inject(buildFrame(0x05, 0, hx("01 02")));
    QCOMPARE(p.answers, 1);
    QVERIFY(!p.awaiting());
    QVERIFY(!r.form.tmr1->enabled());
    r.clock.advanceMs(5000);
    QCOMPARE(p.timeouts, 0);
    QVERIFY(r.dialogs.shown.empty());
  }

  void verificationStatuses_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("status");
    QByteArray badCheck = buildFrame(0x05, 0, hx("01"));
    badCheck[badCheck.size() - 1] = char(badCheck.back() ^ 0xFF);
    QTest::newRow("check byte wrong") << badCheck << "receive data status:cmd sum verify error";
    QTest::newRow("other command") << buildFrame(0x06, 0, hx("01")) << "receive data status:cmd verify error";
    QTest::newRow("other address") << buildFrame(0x05, 0x100, hx("01")) << "receive data status:add verify error";
  }
  void verificationStatuses() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, status);
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    r.form.LockUi();
    p.Execute();
    r.line.inject(answer);
    QCOMPARE(r.fields.texts.value("rzstspn2"), status);
    QCOMPARE(p.answers, 0);
    QVERIFY(!p.awaiting());
    QVERIFY(r.allButtonsEnabled(false));  // the transaction stops where it is
    r.clock.advanceMs(3000);
    QVERIFY(r.dialogs.shown.empty());
  }

  void ackGoesToOnA0Response() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    p.Execute();
    r.line.inject(buildFrame(0xA0, 0, hx("01")));
    QCOMPARE(p.acks, 1);
    QCOMPARE(r.fields.texts.value("rzstspn2"), QStringLiteral("receive data status:cmd verify error"));
  }

  void timeoutReportsAndUnlocks() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    r.form.LockUi();
    p.Execute();
    r.clock.advanceMs(1999);
    QCOMPARE(p.timeouts, 0);
    r.clock.advanceMs(1);
    QCOMPARE(p.timeouts, 1);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QVERIFY(r.allButtonsEnabled(true));
    QVERIFY(!p.awaiting());
    QVERIFY(!r.form.tmr1->enabled());
    // An answer after the report is not taken.
    r.line.inject(buildFrame(0x05, 0, hx("01")));
    QCOMPARE(p.answers, 0);
  }

  // Half a frame stops the time-out at its '#'; when the flush drops it,
  // the time-out runs again, so the waiting command does not hang.
  void halfFrameStillEndsInTimeout() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    r.form.LockUi();
    p.Execute();
    r.line.inject(buildFrame(0x05, 0, hx("01 02 03")).left(6));
    QVERIFY(!r.form.tmr1->enabled());
    // The flush waits one period for the rest of the frame (1600 ms); the
    // time-out keeps its end, 2000 ms after the request.
    r.clock.advanceMs(1999);
    QCOMPARE(p.timeouts, 0);
    r.clock.advanceMs(1);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QVERIFY(r.allButtonsEnabled(true));
  }

  void timeoutMessageFollowsLanguage() {
    test::EngineRig r;
    r.captions.setLang(Lang::Chinese);
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    p.Execute();
    r.clock.advanceMs(2000);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    超时!   "));
  }

  void retriesResendIdenticalBytes() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05, true);
    r.form.testObjects[0] = &p;
    p.Execute();
    const QByteArray first = r.takeSent();
    for (int i = 1; i <= 3; ++i) {
      r.clock.advanceMs(2000);
      QCOMPARE(r.takeSent(), first);
      QVERIFY(r.dialogs.shown.empty());
      QVERIFY(p.awaiting());
    }
    r.clock.advanceMs(2000);
    QVERIFY(r.line.written.empty());
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    // The count starts again for the next exchange.
    p.Execute();
    r.takeSent();
    r.clock.advanceMs(2000);
    QCOMPARE(r.takeSent(), first);
  }

  void twoAwaitingTimeOutOnOneTickInOrder() {
    test::EngineRig r;
    r.openPort();
    tprobe a(r.form, 0x05), b(r.form, 0x08);
    r.form.testObjects[0] = &a;
    r.form.testObjects[1] = &b;
    b.Execute();
    r.clock.advanceMs(1000);
    a.Execute();  // tmr1 already runs: its period is not restarted
    r.clock.advanceMs(1000);
    QCOMPARE(a.timeouts, 1);
    QCOMPARE(b.timeouts, 1);
    QCOMPARE(r.dialogs.shown.size(), size_t(2));
  }

  // On one tick a command that resends and another that gives up (a debug
  // switch left waiting for its echo, say): the giving-up one stops the
  // shared time-out, yet the resent request still gets its own.
  void resendSurvivesAnotherTimeoutOnTheSameTick() {
    test::EngineRig r;
    r.openPort();
    tprobe resending(r.form, 0x05, true), givingUp(r.form, 0x08);
    r.form.testObjects[0] = &resending;
    r.form.testObjects[1] = &givingUp;
    givingUp.Execute();
    resending.Execute();
    r.clock.advanceMs(2000);
    QCOMPARE(givingUp.timeouts, 1);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QVERIFY(resending.awaiting());
    for (int i = 2; i <= 4; ++i) {
      r.clock.advanceMs(2000);
      QCOMPARE(resending.timeouts, i);
    }
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QVERIFY(!resending.awaiting());
  }

  void awaitingAndListeningHandlesTwice() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    p.StartListening();
    p.Execute();
    r.line.inject(buildFrame(0x05, 0, hx("01")));
    QCOMPARE(p.answers, 2);
    QVERIFY(!r.form.tmr3->enabled());
  }

  void shorterResponseKeepsEarlierTail() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x05);
    r.form.testObjects[0] = &p;
    p.Execute();
    r.line.inject(buildFrame(0x05, 0, hx("AA BB CC DD")));
    p.Execute();
    r.line.inject(buildFrame(0x05, 0, hx("11")));
    QCOMPARE(p.responseLength(), 10);
    QCOMPARE(p.response().at(9), uint8_t(0x11));
    QCOMPARE(p.response().at(11), uint8_t(0xCC));
    QCOMPARE(p.response().at(12), uint8_t(0xDD));
  }

  void lockHasNoCounting() {
    test::EngineRig r;
    r.form.LockUi();
    r.form.LockUi();
    QVERIFY(r.allButtonsEnabled(false));
    r.form.UnlockUi();
    QVERIFY(r.allButtonsEnabled(true));
  }

  // Counter A counts tmr4 ticks; the 1000 ms check re-sends the pacing reader's request when A passes 2.
  void historyPacingResends() {
    test::EngineRig r;
    r.openPort();
    tprobe p(r.form, 0x83);
    r.form.testObjects[0] = &p;
    r.form.SetHistoryPacing(true, &p);
    p.Execute();
    r.takeSent();
    r.line.inject(buildFrame(0x83, 0, hx("01")));  // answered: the reader waits for the pacing tick
    r.clock.advanceMs(3600);                       // tmr4 ticks at 1200, 2400, 3600
    QVERIFY(r.line.written.empty());
    r.clock.advanceMs(400);  // the check at 4000 ms sees A = 3
    QCOMPARE(r.takeSent(), hx("23 83 00 00 00 00 00 00 83"));
    QCOMPARE(r.form.counterA, uint8_t(0));
    QCOMPARE(r.fields.texts.value("Label17"), QStringLiteral("3"));
  }

  void streamOfOne() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 1);
    r.form.testObjects[0] = &s;
    s.StartStream();
    QCOMPARE(r.takeSent(), hx("23 83 00 00 10 00 00 00 93"));
    QCOMPARE(r.fields.texts.value("rzmrqsts1"), QStringLiteral("1/1"));
    QVERIFY(r.allButtonsEnabled(false));
    r.line.inject(buildFrame(0x83, 0x1000, QByteArray(4, 0)));
    QCOMPARE(s.answered, std::vector<int>{1});
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QVERIFY(r.allButtonsEnabled(true));
    QVERIFY(!s.running());
    QVERIFY(r.line.written.empty());
  }

  // While a read waits for a record, frames that answer something else (a
  // late acknowledgement of a write, another address, another command, a
  // text line) are passed over: the status pane names them, nothing is
  // requested, and the record's own answer is still taken when it comes.
  void streamPassesOverOtherFrames_data() {
    QTest::addColumn<QByteArray>("foreign");
    QTest::addColumn<QString>("status");
    QTest::newRow("acknowledgement") << buildFrame(0xA0, 0x1000, hx("01")) << QStringLiteral("cmd verify error");
    QTest::newRow("another address") << buildFrame(0x83, 0x2000, QByteArray(4, 0))
                                     << QStringLiteral("add verify error");
    QTest::newRow("another command") << buildFrame(0x82, 0x1000, hx("01")) << QStringLiteral("cmd verify error");
    QByteArray broken = buildFrame(0xA0, 0x1000, hx("01"));
    broken[broken.size() - 1] = char(broken.back() ^ 0x55);
    QTest::newRow("broken acknowledgement") << broken << QStringLiteral("cmd sum verify error");
  }
  void streamPassesOverOtherFrames() {
    QFETCH(QByteArray, foreign);
    QFETCH(QString, status);
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 2);
    r.form.testObjects[0] = &s;
    s.StartStream();
    r.takeSent();
    r.line.inject(foreign);
    QCOMPARE(r.fields.texts.value("rzstspn2"), QStringLiteral("receive data status:") + status);
    QVERIFY(r.line.written.empty());
    QVERIFY(s.awaiting());
    QVERIFY(s.answered.empty());
    QCOMPARE(r.dialogs.take(), QString());
    r.line.inject(buildFrame(0x83, 0x1000, QByteArray(4, 0)));
    QCOMPARE(r.takeSent(), hx("23 83 00 00 11 00 00 00 92"));
    QCOMPARE(r.fields.texts.value("rzmrqsts1"), QStringLiteral("2/2"));
    r.line.inject(foreign);
    QVERIFY(r.line.written.empty());
    r.line.inject(buildFrame(0x83, 0x1100, QByteArray(4, 0)));
    QCOMPARE((s.answered), (std::vector<int>{1, 2}));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QCOMPARE(r.dialogs.take(), QString());
    QVERIFY(r.allButtonsEnabled(true));
    QVERIFY(!s.running());
  }

  // A passed-over frame does not restart the response time-out: the wait
  // ends 2000 ms after the request, as it would have without the frame.
  void passedOverFrameKeepsTheRunningTimeout() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 2);
    r.form.testObjects[0] = &s;
    s.StartStream();
    r.takeSent();
    r.clock.advanceMs(1500);
    r.line.inject(buildFrame(0xA0, 0x1000, hx("01")));
    r.clock.advanceMs(490);
    QVERIFY(s.awaiting());
    QCOMPARE(r.dialogs.take(), QString());
    r.clock.advanceMs(10);
    QVERIFY(!s.awaiting());
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QVERIFY(r.allButtonsEnabled(true));
  }

  // An answer to the record asked for whose check byte is broken fails that
  // record; the stream goes on and ends as a failure, not a success. A
  // stream started afresh forgets the failures of the one before.
  void streamFailuresCountPerStream() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 2);
    r.form.testObjects[0] = &s;
    s.StartStream();
    r.takeSent();
    const auto broken = [](uint32_t address) {
      QByteArray bad = buildFrame(0x83, address, QByteArray(4, 0));
      bad[bad.size() - 1] = char(bad.back() ^ 0x55);
      return bad;
    };
    r.line.inject(broken(0x1000));
    QCOMPARE(r.takeSent(), hx("23 83 00 00 11 00 00 00 92"));
    r.line.inject(broken(0x1100));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:   Failed: 2 of 2 answers were not usable!"));
    QVERIFY(s.answered.empty());
    s.StartStream();
    r.takeSent();
    r.line.inject(buildFrame(0x83, 0x1000, QByteArray(4, 0)));
    r.takeSent();
    r.line.inject(buildFrame(0x83, 0x1100, QByteArray(4, 0)));
    QCOMPARE((s.answered), (std::vector<int>{1, 2}));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Success!   "));
  }

  void emptyStreamSendsNothing() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 0);
    r.form.testObjects[0] = &s;
    r.form.UnlockUi();
    s.StartStream();
    QVERIFY(r.line.written.empty());
    QVERIFY(r.allButtonsEnabled(true));
    QCOMPARE(r.dialogs.take(), QString());
  }

  void streamTimeoutReportsAndKeepsItsPlace() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 3);
    r.form.testObjects[0] = &s;
    s.StartStream();
    r.takeSent();
    r.line.inject(buildFrame(0x83, 0x1000, QByteArray(4, 0)));
    QCOMPARE(r.takeSent(), hx("23 83 00 00 11 00 00 00 92"));
    r.clock.advanceMs(2000);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QVERIFY(r.allButtonsEnabled(true));
    QVERIFY(s.running());
    QCOMPARE(s.current(), 2);
    QVERIFY(r.line.written.empty());
    s.StartStream();  // starts again from record 1
    QCOMPARE(r.takeSent(), hx("23 83 00 00 10 00 00 00 93"));
  }

  // A write stream listens after its last request; that request still ends
  // in its own answer (handled once) or in a time-out report, and the
  // listening stops with it.
  void writeStreamEndsItsListening() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 2, 0x82);
    r.form.testObjects[0] = &s;
    s.StartStream();
    QCOMPARE(r.takeSent(), hx("23 82 00 00 10 00 00 00 92"));
    r.line.inject(buildFrame(0x82, 0x1000, hx("01")));
    QCOMPARE(r.takeSent(), hx("23 82 00 00 11 00 00 00 93"));
    QVERIFY(s.listening());
    QVERIFY(s.running());
    QCOMPARE(r.dialogs.take(), QString());  // the first answer does not end the stream
    r.line.inject(buildFrame(0x82, 0x1100, hx("01")));
    QCOMPARE(s.answered, (std::vector<int>{1, 2}));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Success!   "));
    QVERIFY(!s.listening());
    QVERIFY(!r.form.tmr3->enabled());
    QVERIFY(r.allButtonsEnabled(true));
    r.line.inject(buildFrame(0x82, 0x1100, hx("01")));  // a stray repeat reaches nobody
    QCOMPARE(s.answered, (std::vector<int>{1, 2}));
    QCOMPARE(r.dialogs.take(), QString());
  }

  void writeStreamLastRequestTimesOut() {
    test::EngineRig r;
    r.openPort();
    tstream s(r.form, 2, 0x82);
    r.form.testObjects[0] = &s;
    s.StartStream();
    r.line.inject(buildFrame(0x82, 0x1000, hx("01")));
    QVERIFY(s.listening());
    r.clock.advanceMs(2000);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
    QCOMPARE(r.dialogs.take(), QString());
    QVERIFY(!s.listening());
    QVERIFY(!s.awaiting());
    QVERIFY(r.allButtonsEnabled(true));
    r.line.inject(buildFrame(0x82, 0x1100, hx("01")));  // too late: neither awaited nor listened for
    QCOMPARE(s.answered, std::vector<int>{1});
  }

  void showProgress() {
    test::EngineRig r;
    r.form.showinf.ShowProgress("write receive", 3, "normal", 5);
    QCOMPARE(r.fields.texts.value("rzstspn2"), QStringLiteral("courses:write receive process:3/5 status:normal"));
    QCOMPARE(r.fields.values.value("pb1"), 60);
  }
};

QTEST_GUILESS_MAIN(TstCommands)
#include "tst_commands.moc"

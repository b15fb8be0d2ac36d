// Device utility commands and the debug monitor against a manual device line.
#include <QTest>

#include "base/logcap.h"
#include "engine/debugcmd.h"
#include "engine/devicecommands.h"
#include "engine/devicequeries.h"
#include "engine/password.h"
#include "engine/textcommands.h"
#include "support/enginerig.h"
#include "support/hex.h"

using namespace gx;

namespace {
using test::hx;
// Appends 0xFF bytes to text until it is width bytes long, which is how the device-info answer
// pads its fixed-width text fields; callers pass a width no smaller than the text.
QByteArray ffPadded(const QByteArray& text, int width) { return text + QByteArray(width - text.size(), char(0xFF)); }
}  // namespace

class TstDevice : public QObject {
  Q_OBJECT
 private slots:
  // SetDeviceTime sends the rig clock's date and time as six bytes (year within the century,
  // month, day, hour, minute, second), and the answer's one byte chooses the verdict: 01 gives the
  // success box, 00 the "set failed" dialog.
  void setTimeCarriesPcClock() {
    test::EngineRig r;
    r.openPort();
    r.clock.setDateTime(QDateTime(QDate(2026, 3, 16), QTime(9, 30, 5)));
    SetDeviceTime(r.form);
    // Trace: 2026-03-16 09:30:05 gives 0x1A = 26, 0x03 = 3, 0x10 = 16, 0x09 = 9, 0x1E = 30, 0x05 =
    // 5.
    QCOMPARE(r.takeSent(), buildFrame(0x03, 0, hx("1A 03 10 09 1E 05")));
    r.line.inject(buildFrame(0x03, 0, hx("01")));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Success!   "));
    SetDeviceTime(r.form);
    r.takeSent();
    r.line.inject(buildFrame(0x03, 0, hx("00")));
    QCOMPARE(r.dialogs.take(), QStringLiteral("dialog:   set failed   "));
  }

  // Each row gives the six clock bytes the device answers with and the date, time and message that
  // should follow; the invalid rows expect the fields to keep the values readTime sets before the
  // request.
  void readTime_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("message");
    // 1A 0C 1F 17 3B 3A reads as 26, 12, 31, 23, 59, 58, so the fields become 2026-12-31 23:59:58
    // and no message is shown.
    QTest::newRow("valid") << hx("1A 0C 1F 17 3B 3A") << QDate(2026, 12, 31) << QTime(23, 59, 58) << "";
    QTest::newRow("all 0xFF") << hx("FF FF FF FF FF FF") << QDate(2020, 1, 2) << QTime(3, 4, 5)
                              << "error:The device sent an invalid date and time";
    QTest::newRow("month 13") << hx("1A 0D 01 00 00 00") << QDate(2020, 1, 2) << QTime(3, 4, 5)
                              << "error:The device sent an invalid date and time";
    QTest::newRow("hour 24") << hx("1A 01 01 18 00 00") << QDate(2020, 1, 2) << QTime(3, 4, 5)
                             << "error:The device sent an invalid date and time";
  }
  // ReadDeviceTime sends command 0x08 with no data; the answer either fills both date-time fields
  // or, when any part is out of range, leaves them as they were and reports an error.
  void readTime() {
    QFETCH(QByteArray, data);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, message);
    test::EngineRig r;
    r.openPort();
    // Known values put in first, so a rejected answer shows up as fields left at 2020-01-02
    // 03:04:05 rather than as whatever the rig starts with.
    r.fields.setDate("RzDateTimeEdit1", QDate(2020, 1, 2));
    r.fields.setTime("RzDateTimeEdit2", QTime(3, 4, 5));
    ReadDeviceTime(r.form);
    QCOMPARE(r.takeSent(), hx("23 08 00 00 00 00 00 00 08"));
    r.line.inject(buildFrame(0x08, 0, data));
    QCOMPARE(r.fields.date("RzDateTimeEdit1"), date);
    QCOMPARE(r.fields.time("RzDateTimeEdit2"), time);
    QCOMPARE(r.dialogs.take(), message);
    // The status pane names the clock answer whether it was valid or not.
    QCOMPARE(r.fields.text("rzstspn2"), QStringLiteral("receive data status:receive system time"));
  }

  // ReadDeviceInfo sends command 0x05 and spreads the answer over four edit boxes.
  void deviceInfo() {
    test::EngineRig r;
    r.openPort();
    ReadDeviceInfo(r.form);
    QCOMPARE(r.takeSent(), hx("23 05 00 00 00 00 00 00 05"));
    // The answer is 8 bytes of version text and 16 bytes of a digit string, each padded with 0xFF,
    // then one byte that RzEdit14 shows in decimal (0x17 = 23); the padding never reaches the
    // boxes.
    r.line.inject(buildFrame(0x05, 0, ffPadded("V1.2", 8) + ffPadded("861234567890123", 16) + hx("17")));
    QCOMPARE(r.fields.text("RzEdit12"), QStringLiteral("V1.2"));
    QCOMPARE(r.fields.text("RzEdit13"), QStringLiteral("861234567890123"));
    QCOMPARE(r.fields.text("RzEdit14"), QStringLiteral("23"));
    // Nothing in the answer carries this text, yet the handler still fills RzEdit11 with it.
    QCOMPARE(r.fields.text("RzEdit11"), QStringLiteral("GX90"));
  }

  // A button sequence is replayed in order and only the state byte of the last request is checked;
  // the expected bytes show relay 1 as bit 0 and relay 2 as bit 1.
  void relaySequences_data() {
    QTest::addColumn<QString>("buttons");  // 1,2 close relay 1/2; 5,6 open it; 3 resend
    QTest::addColumn<int>("lastByte");
    QTest::newRow("btn1 btn6 btn3") << "163" << 0x01;
    QTest::newRow("btn1 btn2") << "12" << 0x03;
    QTest::newRow("btn2 btn5") << "25" << 0x02;
    QTest::newRow("btn1 btn2 btn5 btn6") << "1256" << 0x00;
    QTest::newRow("btn3 at start") << "3" << 0x00;
  }
  // Each press sends one command 0x07 frame carrying the whole relay state, and an empty 0x07
  // answer closes each exchange before the next press, so no request is left waiting when the next
  // one goes out.
  void relaySequences() {
    QFETCH(QString, buttons);
    QFETCH(int, lastByte);
    test::EngineRig r;
    r.openPort();
    QByteArray last;
    for (QChar b : buttons) {
      switch (b.toLatin1()) {
        case '1':
          SwitchRelay(r.form, 1, true);
          break;
        case '2':
          SwitchRelay(r.form, 2, true);
          break;
        case '5':
          SwitchRelay(r.form, 1, false);
          break;
        case '6':
          SwitchRelay(r.form, 2, false);
          break;
        default:
          SendRelayState(r.form);
          break;
      }
      last = r.takeSent();
      r.line.inject(buildFrame(0x07, 0, QByteArray()));
    }
    // For "163": 1 sets bit 0 (0x01), 6 clears bit 1 (still 0x01), 3 resends 0x01 unchanged; "3"
    // alone sends the starting state 0x00.
    QCOMPARE(last, buildFrame(0x07, 0, QByteArray(1, char(lastByte))));
    QCOMPARE(r.fields.text("rzstspn2"), QStringLiteral("receive data status:relay write complete"));
  }

  void liveReadings_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("din1");
    QTest::addColumn<QString>("din2");
    QTest::addColumn<QString>("relay1");
    QTest::addColumn<QString>("relay2");
    QTest::newRow("English") << false << "duanlu"
                             << "open circuit"
                             << "close"
                             << "open";
    QTest::newRow("Chinese") << true << "短路"
                             << "开路"
                             << "闭合"
                             << "断开";
  }
  // ReadIoStatus sends command 0x06; the answer fills the temperature and humidity cells, four
  // input boxes and two relay boxes, with texts taken from the caption language.
  void liveReadings() {
    QFETCH(bool, chinese);
    QFETCH(QString, din1);
    QFETCH(QString, din2);
    QFETCH(QString, relay1);
    QFETCH(QString, relay2);
    test::EngineRig r;
    if (chinese) r.captions.setLang(Lang::Chinese);
    r.openPort();
    ReadIoStatus(r.form);
    QCOMPARE(r.takeSent(), hx("23 06 00 00 00 00 00 00 06"));
    // -12.5 °C, 45.6 %, input 1 set, relay 1 closed.
    r.line.inject(buildFrame(0x06, 0, hx("83 FF C8 01 09 00 01")));
    // The first two bytes read little-endian as signed 0xFF83 = -125, shown as -12.5; the next
    // two, 0x01C8 = 456, show as 45.6.
    QCOMPARE(r.fields.cell("tb_temp", 0, "tb_col_current").toString(), QStringLiteral("-12.5"));
    QCOMPARE(r.fields.cell("tb_temp", 1, "tb_col_current").toString(), QStringLiteral("45.6"));
    // The expected texts pair RzEdit1 and RzEdit6 with one input state and RzEdit3 and RzEdit5
    // with the other.
    QCOMPARE(r.fields.text("RzEdit1"), din1);
    QCOMPARE(r.fields.text("RzEdit3"), din2);
    QCOMPARE(r.fields.text("RzEdit5"), din2);
    QCOMPARE(r.fields.text("RzEdit6"), din1);
    QCOMPARE(r.fields.text("RzEdit7"), relay1);
    QCOMPARE(r.fields.text("RzEdit9"), relay2);
  }

  // An answer shorter than its command needs changes no field and shows no
  // message, even when an earlier, longer answer left its tail in the copy.
  void shortAnswers_data() {
    // Each row is run twice: first with a full answer, so the response copy holds a long tail,
    // then with a cut one that must be judged by its own length and not by bytes left over from
    // before.
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<QStringList>("fields");
    const QByteArray info = ffPadded("V1.2", 8) + ffPadded("861234567890123", 16) + hx("17");
    const QStringList infoFields{"RzEdit12", "RzEdit13", "RzEdit14", "RzEdit11"};
    // Eight bytes of version cover only the first field; the digit string and the signal byte are
    // missing.
    QTest::newRow("device info, version only") << 0x05 << info << ffPadded("V9.9", 8) << infoFields;
    // Stops just before the one-byte value at offset 24.
    QTest::newRow("device info, no signal") << 0x05 << info << info.left(24) << infoFields;
    QTest::newRow("device info, empty") << 0x05 << info << QByteArray() << infoFields;
    const QStringList ioFields{"RzEdit1", "RzEdit3", "RzEdit5", "RzEdit6", "RzEdit7", "RzEdit9"};
    QTest::newRow("live readings, no relays")
        << 0x06 << hx("83 FF C8 01 0F 00 03") << hx("83 FF C8 01 00 00") << ioFields;
    QTest::newRow("live readings, empty") << 0x06 << hx("83 FF C8 01 0F 00 03") << QByteArray() << ioFields;
    QTest::newRow("clock, five bytes") << 0x08 << hx("1A 0C 1F 17 3B 3A") << hx("1A 01 01 00 00") << QStringList();
    // Command 0x03 goes to the default branch, SetDeviceTime; an empty answer carries no verdict
    // byte, so neither "Success!" nor "set failed" may appear.
    QTest::newRow("clock set, no verdict") << 0x03 << hx("01") << QByteArray() << QStringList();
  }
  void shortAnswers() {
    QFETCH(int, command);
    QFETCH(QByteArray, full);
    QFETCH(QByteArray, cut);
    QFETCH(QStringList, fields);
    test::EngineRig r;
    r.openPort();
    const auto run = [&] {
      switch (command) {
        case 0x05:
          ReadDeviceInfo(r.form);
          break;
        case 0x06:
          ReadIoStatus(r.form);
          break;
        case 0x08:
          ReadDeviceTime(r.form);
          break;
        default:
          SetDeviceTime(r.form);
          break;
      }
    };
    // The full answer runs first so that the later cut answer finds the previous bytes still in
    // the response copy.
    run();
    r.line.inject(buildFrame(uint8_t(command), 0, full));
    // The messages of the full answer are dropped; only what the cut answer shows is checked
    // below.
    r.dialogs.shown.clear();
    const auto before = [](const QString& name) { return QStringLiteral("before ") + name; };
    for (const QString& f : fields) r.fields.setText(f, before(f));
    r.fields.setDate("RzDateTimeEdit1", QDate(2020, 1, 2));
    r.fields.setTime("RzDateTimeEdit2", QTime(3, 4, 5));
    r.fields.setCell("tb_temp", 0, "tb_col_current", QStringLiteral("before"));
    // Fields are reset to known "before" texts between the two runs, so any write by the cut
    // answer would be seen.
    run();
    r.line.inject(buildFrame(uint8_t(command), 0, cut));
    QCOMPARE(r.fields.text("rzstspn2"), QStringLiteral("receive data status:answer too short"));
    QVERIFY2(r.dialogs.shown.empty(), qPrintable(r.dialogs.take()));
    for (const QString& f : fields) QCOMPARE(r.fields.text(f), before(f));
    QCOMPARE(r.fields.date("RzDateTimeEdit1"), QDate(2020, 1, 2));
    QCOMPARE(r.fields.time("RzDateTimeEdit2"), QTime(3, 4, 5));
    QCOMPARE(r.fields.cell("tb_temp", 0, "tb_col_current").toString(), QStringLiteral("before"));
    r.clock.advanceMs(2500);  // the answer ended the exchange: no time-out follows
    QVERIFY(r.dialogs.shown.empty());
  }

  // Rows set the current, new and confirmation boxes and give the message and the line expected on
  // the port; an empty expected line means the input is refused before anything is sent.
  void passwordChange_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("sent");
    // A valid change is sent as one text line, current password, then "P", then the new one, ended
    // by CR LF.
    QTest::newRow("valid") << "9068"
                           << "1234"
                           << "1234"
                           << "box:    Data sent    " << QByteArray("9068P1234\r\n");
    QTest::newRow("new empty") << "9068"
                               << ""
                               << ""
                               << "dialog:The password cannot be empty!" << QByteArray();
    // The empty check comes before the length check: a current box left empty reports emptiness
    // even though the new password is also too short.
    QTest::newRow("current empty, new short") << ""
                                              << "12"
                                              << "12"
                                              << "dialog:The password cannot be empty!" << QByteArray();
    QTest::newRow("new two characters") << "9068"
                                        << "12"
                                        << "12"
                                        << "dialog:    Wrong password length!   " << QByteArray();
    QTest::newRow("current five characters") << "90681"
                                             << "1234"
                                             << "1234"
                                             << "dialog:    Wrong password length!   " << QByteArray();
    // Four characters but not four bytes: "12中3" would make a 12-byte line.
    const QString ascii = QStringLiteral(
        "dialog:A password is 4 ASCII characters: letters, digits or signs, no "
        "Chinese characters");
    // Four QChars pass the length check, so the ASCII rule must catch the Chinese character on its
    // own.
    QTest::newRow("new with a Chinese character") << "9068"
                                                  << "12中3"
                                                  << "12中3" << ascii << QByteArray();
    QTest::newRow("current with a Chinese character") << "90中8"
                                                      << "1234"
                                                      << "1234" << ascii << QByteArray();
    QTest::newRow("new with a Latin-1 letter") << "9068"
                                               << "12ä4"
                                               << "12ä4" << ascii << QByteArray();
    // The gateway would take these, and the installer could not type them on its keypad.
    const QString digits = QStringLiteral("dialog:The new password must be 4 digits");
    // Only the new password is held to digits; the current one is only held to four ASCII
    // characters, as the last row shows.
    QTest::newRow("new with letters and a sign") << "9068"
                                                 << "ab#d"
                                                 << "ab#d" << digits << QByteArray();
    QTest::newRow("new with a blank") << "9068"
                                      << "12 4"
                                      << "12 4" << digits << QByteArray();
    const QString confirm = QStringLiteral("dialog:The new password and its confirmation differ");
    // The confirmation is compared after the other checks, so a mismatch is reported only for an
    // otherwise valid new password.
    QTest::newRow("confirmation differs") << "9068"
                                          << "1234"
                                          << "1243" << confirm << QByteArray();
    QTest::newRow("confirmation empty") << "9068"
                                        << "1234"
                                        << "" << confirm << QByteArray();
    // The current password is whatever the gateway holds, signs and letters too.
    QTest::newRow("current of signs and letters") << "a#Z~"
                                                  << "0007"
                                                  << "0007"
                                                  << "box:    Data sent    " << QByteArray("a#Z~P0007\r\n");
  }
  // ChangePassword reads RzEdit68, RzEdit2 and edtPasswordConfirm; exactly one message is shown
  // per attempt, and nothing is written when the input is refused.
  void passwordChange() {
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QByteArray, sent);
    test::EngineRig r;
    r.openPort();
    r.fields.setText("RzEdit68", current);
    r.fields.setText("RzEdit2", next);
    r.fields.setText("edtPasswordConfirm", confirm);
    ChangePassword(r.form);
    QCOMPARE(r.dialogs.take(), message);
    QCOMPARE(r.takeSent(), sent);
    QVERIFY(r.dialogs.shown.empty());
  }

  // Once the line is out, the password command asks which password the
  // gateway takes: the new one first, the old one when the new one is
  // refused. Buttons stay locked until the outcome is said.
  void passwordChangeChecked_data() {
    QTest::addColumn<QByteArray>("newAnswer");  // empty: silence
    QTest::addColumn<QByteArray>("oldAnswer");  // empty: silence, or never asked
    QTest::addColumn<bool>("oldAsked");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    const QByteArray yes = buildFrame(cmd::Password, 0, hx("01"));
    const QByteArray no = buildFrame(cmd::Password, 0, hx("00"));
    // The new password is taken on the first check, so the old one is never asked about.
    QTest::newRow("new taken") << yes << QByteArray() << false
                               << "box:Password changed: the gateway now takes the new password"
                               << "box:密码已修改: 网关现在接受新密码";
    QTest::newRow("old still taken")
        << no << yes << true
        << "dialog:Password not changed: the gateway still takes the old password. Check the original password"
        << "dialog:密码未修改: 网关仍接受原密码, 请检查原密码";
    // A refusal that comes twice: the copy is no answer to the second question.
    QTest::newRow("refusal twice, old still taken")
        << no + no << yes << true
        << "dialog:Password not changed: the gateway still takes the old password. Check the original password"
        << "dialog:密码未修改: 网关仍接受原密码, 请检查原密码";
    QTest::newRow("neither taken") << no << no << true
                                   << "dialog:The gateway takes neither the new password nor the original password "
                                      "typed: the original password is probably wrong and nothing changed. Check "
                                      "the gateway's password with the Password button"
                                   << "dialog:网关既不接受新密码也不接受所填的原密码: 原密码可能有误, 密码未修改. "
                                      "请用密码验证检查网关的密码";
    // Silence until the time-out leaves the outcome unknown and does not lead on to asking about
    // the old password.
    QTest::newRow("silent to the new one")
        << QByteArray() << QByteArray() << false
        << "dialog:The gateway did not answer the password check: whether the password changed is unknown"
        << "dialog:网关没有回答密码检查, 无法确定密码是否已修改";
    QTest::newRow("silent to the old one")
        << no << QByteArray() << true
        << "dialog:The gateway did not answer the password check: whether the password changed is unknown"
        << "dialog:网关没有回答密码检查, 无法确定密码是否已修改";
    // Flipping bits of the check byte makes the answer unusable; it counts as no answer, the same
    // as silence.
    QByteArray broken = yes;
    broken[broken.size() - 1] = char(broken.back() ^ 0x40);
    QTest::newRow("broken answer to the new one")
        << broken << QByteArray() << false
        << "dialog:The gateway did not answer the password check: whether the password changed is unknown"
        << "dialog:网关没有回答密码检查, 无法确定密码是否已修改";
  }
  // After the change line, the command waits kSettleMs and verifies with the new password; only a
  // clear refusal (00) leads, after kQuietMs, to verifying the old one. The final message is
  // chosen from the answers to both checks.
  void passwordChangeChecked() {
    QFETCH(QByteArray, newAnswer);
    QFETCH(QByteArray, oldAnswer);
    QFETCH(bool, oldAsked);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // Each language runs on its own fresh rig, so no state carries over between the English and
    // Chinese passes.
    for (Lang lang : {Lang::English, Lang::Chinese}) {
      test::EngineRig r;
      r.captions.setLang(lang);
      r.openPort();
      r.fields.setText("RzEdit68", "9068");
      r.fields.setText("RzEdit2", "1234");
      r.fields.setText("edtPasswordConfirm", "1234");
      r.fields.setText("RzEdit15", "5555");  // the toolbar box plays no part
      ChangePassword(r.form);
      QCOMPARE(r.takeSent(), QByteArray("9068P1234\r\n"));
      QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Data sent    "));  // the same in both languages
      QVERIFY(r.allButtonsEnabled(false));
      // The gateway gets its moment to store the line before it is asked.
      r.clock.advanceMs(tchangepassword::kSettleMs - 1);
      QVERIFY(r.line.written.empty());
      r.clock.advanceMs(1);
      // The verification frame carries the new password typed in RzEdit2, not the "5555" in
      // RzEdit15.
      QCOMPARE(r.takeSent(), buildFrame(cmd::Password, 0, "1234"));
      if (newAnswer.isEmpty())
        r.clock.advanceMs(2000);
      else
        r.line.inject(newAnswer);
      // The buttons stay locked, and no message is shown, across the gap between the two checks.
      if (oldAsked) {
        QVERIFY(r.dialogs.shown.empty());
        QVERIFY(r.allButtonsEnabled(false));
        r.clock.advanceMs(tchangepassword::kQuietMs - 1);
        QVERIFY(r.line.written.empty());
        r.clock.advanceMs(1);
        // The second check carries the current password from RzEdit68; for "refusal twice" the
        // duplicate 00 has already come and gone during the quiet wait, so only oldAnswer can
        // decide.
        QCOMPARE(r.takeSent(), buildFrame(cmd::Password, 0, "9068"));
        if (oldAnswer.isEmpty())
          r.clock.advanceMs(2000);
        else
          r.line.inject(oldAnswer);
      }
      QCOMPARE(r.dialogs.take(), lang == Lang::English ? english : chinese);
      QVERIFY(r.dialogs.shown.empty());
      QVERIFY(r.line.written.empty());
      QVERIFY(r.allButtonsEnabled(true));
      // Nothing is left waiting: no time-out box later, no verification message.
      r.clock.advanceMs(5000);
      QVERIFY(r.dialogs.shown.empty());
      QVERIFY(r.line.written.empty());
    }
  }

  // With the port closed the port failure is all that is said, now and later.
  void passwordChangePortClosed() {
    // Port never opened: ChangePassword reports the failure and no later settle or check timer
    // sends anything.
    test::EngineRig r;
    r.fields.setText("RzEdit68", "9068");
    r.fields.setText("RzEdit2", "1234");
    r.fields.setText("edtPasswordConfirm", "1234");
    ChangePassword(r.form);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:Com Port Open Failure"));
    r.clock.advanceMs(10000);
    QVERIFY(r.dialogs.shown.empty());
    QVERIFY(r.line.written.empty());
    QVERIFY(r.allButtonsEnabled(true));
  }

  // A port lost before the check: the loss has been reported, the buttons come back.
  void passwordChangePortLostBeforeCheck() {
    test::EngineRig r;
    r.openPort();
    r.fields.setText("RzEdit68", "9068");
    r.fields.setText("RzEdit2", "1234");
    r.fields.setText("edtPasswordConfirm", "1234");
    ChangePassword(r.form);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Data sent    "));
    // Unplugging the line after the change line is out means the check never goes out; the loss
    // message is cleared here, and only its consequences are checked.
    r.line.unplug();
    r.dialogs.shown.clear();
    r.clock.advanceMs(10000);
    QVERIFY(r.dialogs.shown.empty());
    QVERIFY(r.allButtonsEnabled(true));
  }

  // Rows cover both device commands, both replies to the confirmation question and a closed port;
  // messages lists every dialog in the order shown.
  void resetAndReboot_data() {
    QTest::addColumn<bool>("reboot");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QByteArray>("sent");
    // After a "yes" the command goes out as one text line of the password, the command word and CR
    // LF, and success is shown without waiting for an answer.
    QTest::newRow("reset yes") << false << true << true
                               << QStringList{"ask:Recovery to Default Settings?", "box:    Success!   "}
                               << QByteArray("9068RESET\r\n");
    QTest::newRow("reset no") << false << false << true
                              << QStringList{"ask:Recovery to Default Settings?", "dialog:        Exit         "}
                              << QByteArray();
    QTest::newRow("reboot yes") << true << true << true << QStringList{"ask:Reboot device?", "box:    Success!   "}
                                << QByteArray("9068REBOOT\r\n");
    QTest::newRow("reboot no") << true << false << true
                               << QStringList{"ask:Reboot device?", "dialog:        Exit         "} << QByteArray();
    // A closed port is reported; no success is claimed after it.
    QTest::newRow("reboot, port closed") << true << true << false
                                         << QStringList{"ask:Reboot device?", "box:Com Port Open Failure"}
                                         << QByteArray();
  }
  void resetAndReboot() {
    QFETCH(bool, reboot);
    QFETCH(bool, yes);
    QFETCH(bool, open);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, sent);
    test::EngineRig r;
    if (open) r.openPort();
    r.dialogs.yes = yes;
    // The question comes first in every row; dialogs.yes decides whether anything is sent or the
    // "Exit" dialog ends it.
    reboot ? RebootDevice(r.form) : FactoryReset(r.form);
    QStringList got;
    while (!r.dialogs.shown.empty()) got << r.dialogs.take();
    QCOMPARE(got, messages);
    QCOMPARE(r.takeSent(), sent);
  }

  void gateNamesActiveChannels_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << false << "dialog:Please stop to monitoring then data:GPRS.RS232";
    QTest::newRow("Chinese") << true << "dialog:请关闭调试功能:GPRS.RS232";
  }
  // While any debug channel is on, device commands are refused with a message naming the active
  // channels, and nothing is written.
  void gateNamesActiveChannels() {
    QFETCH(bool, chinese);
    QFETCH(QString, message);
    test::EngineRig r;
    if (chinese) r.captions.setLang(Lang::Chinese);
    r.openPort();
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kRs232, true);
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, true);
    // The DBG value is the whole mode byte in decimal: RS232 alone is 0x30 = 48, and adding GPRS
    // (0x03) makes 0x33 = 51.
    QCOMPARE(r.takeSent(), QByteArray("DBG=48\r\n"));
    QCOMPARE(r.takeSent(), QByteArray("DBG=51\r\n"));
    // A lock and unlock of the buttons leaves the debug mode in place, so the gate below still
    // refuses.
    r.form.LockUi();
    r.form.UnlockUi();
    ReadDeviceInfo(r.form);
    QCOMPARE(r.dialogs.take(), message);
    QVERIFY(r.line.written.empty());
    r.dialogs.yes = true;
    FactoryReset(r.form);
    // FactoryReset is refused before it asks its question, so no "ask:" entry follows the gate
    // message.
    QCOMPARE(r.dialogs.take(), message);  // guarded before the question
    QVERIFY(r.dialogs.shown.empty());
  }

  // Turning one channel off sends the bits that are still set: GPRS 0x03 plus Ethernet 0x0C is 15,
  // and dropping Ethernet leaves 3.
  void switchingOffSendsRemainingMode() {
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, true);
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kEthernet, true);
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kEthernet, false);
    QCOMPARE(r.takeSent(), QByteArray("DBG=3\r\n"));
    QCOMPARE(r.takeSent(), QByteArray("DBG=15\r\n"));
    QCOMPARE(r.takeSent(), QByteArray("DBG=3\r\n"));
    QVERIFY(!r.form.tmr1->enabled());  // the switch does not wait under the time-out
  }

  // pairs is the mode built up by switching channels on; echo is the device's reply line, and
  // matches says whether it confirms that mode with the success box.
  void echoes_data() {
    QTest::addColumn<int>("pairs");
    QTest::addColumn<QByteArray>("echo");
    QTest::addColumn<bool>("matches");
    QTest::newRow("0x30 as 30") << int(tdebugcmd::kRs232) << QByteArray("DBG MODE: 30\r\n") << true;
    QTest::newRow("0x3C as 3C") << int(tdebugcmd::kRs232 | tdebugcmd::kEthernet) << QByteArray("DBG MODE: 3C\r\n")
                                << true;
    QTest::newRow("0x03 as 3") << int(tdebugcmd::kGprs) << QByteArray("DBG MODE: 3\r\n") << true;
    QTest::newRow("0x0C as c") << int(tdebugcmd::kEthernet) << QByteArray("DBG MODE: c\r\n") << true;
    // 0x0C matches the lowercase "c" but not the uppercase "C", while 0x3C matches "3C"; both
    // cases are fixed here as they stand.
    QTest::newRow("0x0C as C does not match") << int(tdebugcmd::kEthernet) << QByteArray("DBG MODE: C\r\n") << false;
    QTest::newRow("0x30 as 3G does not match") << int(tdebugcmd::kRs232) << QByteArray("DBG MODE: 3G\r\n") << false;
    QTest::newRow("other mode") << int(tdebugcmd::kGprs) << QByteArray("DBG MODE: 2\r\n") << false;
  }
  void echoes() {
    QFETCH(int, pairs);
    QFETCH(QByteArray, echo);
    QFETCH(bool, matches);
    test::EngineRig r;
    r.openPort();
    // Each bit of pairs is switched on in turn, so the mode grows to the union of the channels
    // before the echo arrives.
    for (uint8_t pair : {tdebugcmd::kGprs, tdebugcmd::kEthernet, tdebugcmd::kRs232})
      if (pairs & pair) {
        r.form.command<Slot::debugcmd>()->Switch(pair, true);
      }
    r.line.inject(echo);
    QCOMPARE(r.dialogs.take(), matches ? QStringLiteral("box:    Success!   ") : QString());
  }

  // Once GPRS monitoring is confirmed, each traffic line goes to the list for its tag, kept whole
  // with both CR LF pairs.
  void trafficRouting() {
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, true);
    r.line.inject("DBG MODE: 3\r\n");
    r.dialogs.take();
    const struct {
      const char* tag;
      const char* list;
    } cases[] = {{"SendG", "lst1"}, {"RecGp", "lst2"}, {"SendE", "lst3"},
                 {"RecET", "lst4"}, {"Send4", "lst5"}, {"Rec48", "lst6"}};
    for (const auto& c : cases) {
      // The number after the colon matches the 63 payload bytes that follow the header line.
      QByteArray line = QByteArray(c.tag) + ":63\r\n" + QByteArray(63, 'x') + "\r\n";
      r.line.inject(line);
      QCOMPARE(r.fields.lists.value(c.list), QStringList{QString::fromLatin1(line)});
    }
    // A device answer to another command lands in lst7 as text too.
    r.form.command<Slot::password>()->Execute();
    r.takeSent();
    r.line.inject(buildFrame(0x01, 0, hx("01")));
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:  Password correct!  "));
    QCOMPARE(r.fields.lists.value("lst7").size(), 1);
    QCOMPARE(r.fields.lists.value("lst7").first().toLatin1(), buildFrame(0x01, 0, hx("01")));
  }

  // With the monitor on, its traffic keeps coming while the password
  // verification waits (it takes no text for its verdict): the time-out
  // still comes 2000 ms after the request. A record begins with '#', which
  // stops the time-out until the record is flushed (at most 800 ms later).
  void trafficDoesNotPostponeATimeout_data() {
    // latest is the last moment the time-out box may appear; plain lines must not delay it, while
    // a '#' record may hold it until its flush.
    QTest::addColumn<QByteArray>("traffic");
    QTest::addColumn<int>("latest");  // ms after the request
    QTest::newRow("traffic lines") << QByteArray("RecGp:63\r\n" + QByteArray(63, 'x') + "\r\n") << 2000;
    QTest::newRow("debug records") << QByteArray("#DBUGS2000441424344\r\n") << 2800;
  }
  void trafficDoesNotPostponeATimeout() {
    QFETCH(QByteArray, traffic);
    QFETCH(int, latest);
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, true);
    r.line.inject("DBG MODE: 3\r\n");
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    Success!   "));
    r.form.command<Slot::password>()->Execute();
    // Traffic arrives at 250, 750, 1250 and 1750 ms after the request.
    for (int at = 250; at < 2000; at += 500) {
      r.clock.advanceMs(at == 250 ? 250 : 500);
      r.line.inject(traffic);
    }
    // Up to 1999 ms no box may appear in either row; for debug records the last '#' at 1750 ms may
    // stall the time-out until its flush, hence the later bound of 2800.
    r.clock.advanceMs(1999 - 1750);
    QVERIFY(r.dialogs.shown.empty());
    r.clock.advanceMs(latest - 1999);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:    timeout!   "));
  }

  // A monitor left on keeps the newest traffic lines, in order, and drops
  // the oldest: the lists stop growing.
  void trafficListsStayBounded_data() {
    // One tag of each channel pair that mode 0x33 turns on, checked against its own list.
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QString>("list");
    QTest::newRow("SendG") << QByteArray("SendG") << "lst1";
    QTest::newRow("Rec48") << QByteArray("Rec48") << "lst6";
  }
  void trafficListsStayBounded() {
    QFETCH(QByteArray, tag);
    QFETCH(QString, list);
    test::EngineRig r;
    r.openPort();
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs | tdebugcmd::kRs232, true);
    r.line.inject("DBG MODE: 33\r\n");
    // Lines as the gateway sends them, each with its own number.
    const auto line = [&tag](int i) {
      return tag + ":63\r\n" + QByteArray::number(i).rightJustified(63, '.') + "\r\n";
    };
    // Three times the cap plus seven lines makes the list overflow and be trimmed more than once.
    const int lines = 3 * kMonitorListCap + 7;
    int most = 0;
    for (int i = 1; i <= lines; ++i) {
      r.line.inject(line(i));
      most = qMax(most, int(r.fields.lists.value(list).size()));
    }
    // The list reaches cap minus one entries at its largest and never passes it.
    QCOMPARE(most, kMonitorListCap - 1);
    const QStringList kept = r.fields.lists.value(list);
    // After trimming, at least half the cap remains, and the entries kept are the newest lines in
    // arrival order, each told apart by its right-justified number.
    QVERIFY(kept.size() >= kMonitorListCap / 2);
    for (int k = 0; k < kept.size(); ++k)
      QCOMPARE(kept[k], QString::fromLatin1(line(lines - int(kept.size()) + 1 + k)));
  }

  // With the port closed the switch still records its mode bits (GPRS 0x03) after the failure box,
  // so the gate goes on refusing device commands.
  void monitorPortClosedKeepsMode() {
    test::EngineRig r;
    r.form.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, true);
    QCOMPARE(r.dialogs.take(), QStringLiteral("box:Com Port Open Failure"));
    QCOMPARE(r.form.command<Slot::debugcmd>()->mode(), uint8_t(0x03));
    QVERIFY(!DebugGatePasses(r.form));
  }
};

// The tests run under a QCoreApplication, so no window system is needed; the rig provides the form
// fields and dialogs.
QTEST_GUILESS_MAIN(TstDevice)
#include "tst_device.moc"

// Field behaviours as programs trigger them (a parameter read, a profile
// load): boxes written by a program enable their fields and fill their rows,
// a HEX box written by a program keeps its packet, and the date and time
// edits show the device's formats.
#include <QDateEdit>
#include <QTest>
#include <QTimeEdit>

#include "base/virtualclock.h"
#include "sim/simline.h"
#include "support/memoryfields.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"

using namespace gx;

namespace {
// The members are built in declaration order, so clock, dialogs and line all exist before `app` is
// given references to them.
struct App {
  VirtualClock clock;
  test::RecordingDialogs dialogs;
  sim::SimLine line{clock, nullptr};
  MainApp app;
  App() : app({clock, dialogs, line, QStringLiteral("English (United States)")}) {}
  WidgetFields& f() { return app.form1().fields(); }
  // The result of `find()` is dereferenced directly, so the name must belong to a control the
  // window has.
  bool enabled(const QString& name) { return f().find(name)->isEnabled(); }
};
}  // namespace

class TstPageFields : public QObject {
  Q_OBJECT
 private slots:
  // Each row pairs a box with the field it enables.
  void programTicksEnable_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::newRow("daily report time") << "rzchckbx1"
                                       << "edt70";
    QTest::newRow("report period") << "rzchckbx115"
                                   << "edt72";
    QTest::newRow("history period") << "rzchckbx2"
                                    << "edt29";
  }
  void programTicksEnable() {
    QFETCH(QString, box);
    QFETCH(QString, field);
    App a;
    // The field starts disabled, then follows the box both ways when the box is set by code rather
    // than clicked.
    QVERIFY(!a.enabled(field));
    a.f().setChecked(box, true);
    QVERIFY(a.enabled(field));
    a.f().setChecked(box, false);
    QVERIFY(!a.enabled(field));
  }

  // Written in either order, a packet and its HEX box both stay as written.
  void programHexBoxKeepsPacket_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("boxFirst");
    const char* pairs[][2] = {{"chk1", "RzEdit21"},      {"CheckBox1", "RzEdit22"}, {"CheckBox2", "RzEdit23"},
                              {"CheckBox3", "RzEdit24"}, {"CheckBox4", "RzEdit25"}, {"CheckBox5", "RzEdit38"},
                              {"CheckBox6", "RzEdit43"}, {"CheckBox7", "RzEdit44"}, {"CheckBox8", "RzEdit45"},
                              {"CheckBox9", "RzEdit46"}};
    // Each pair yields two rows, for example "chk1 text first" and "chk1 box first", so both write
    // orders are covered.
    for (const auto& p : pairs) {
      QTest::addRow("%s text first", p[0]) << p[0] << p[1] << false;
      QTest::addRow("%s box first", p[0]) << p[0] << p[1] << true;
    }
  }
  void programHexBoxKeepsPacket() {
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(bool, boxFirst);
    App a;
    const QString packet = QStringLiteral("01 02 0A");
    // In one order the box is ticked before the packet is written; in the other the packet is
    // written first.
    if (boxFirst) a.f().setChecked(box, true);
    a.f().setText(edit, packet);
    if (!boxFirst) a.f().setChecked(box, true);
    // Ticking must not overwrite the packet, and the later untick must not clear it.
    QCOMPARE(a.f().text(edit), packet);
    QVERIFY(a.f().checked(box));
    a.f().setChecked(box, false);
    QCOMPARE(a.f().text(edit), packet);
  }

  void programSelectAllFillsRow() {
    App a;
    a.f().setChecked(QStringLiteral("rzchckbx113"), true);  // row 9: boxes 82 to 90
    for (int n = 82; n <= 90; ++n)
      QVERIFY2(a.f().checked(QStringLiteral("rzchckbx%1").arg(n)), qPrintable(QString::number(n)));
    // The neighbours 81 and 91 stay unticked, so the select-all fills only its own row's nine
    // boxes.
    QVERIFY(!a.f().checked(QStringLiteral("rzchckbx81")));
    QVERIFY(!a.f().checked(QStringLiteral("rzchckbx91")));
    // Unticking clears all nine boxes again.
    a.f().setChecked(QStringLiteral("rzchckbx113"), false);
    for (int n = 82; n <= 90; ++n) QVERIFY(!a.f().checked(QStringLiteral("rzchckbx%1").arg(n)));
  }

  // A profile that unticks the polling box fixes the period at 2 and locks it.
  void programUntickFixesPollingPeriod() {
    App a;
    // The box is ticked first so `edt59` is enabled when "30" is written.
    a.f().setChecked(QStringLiteral("rzchckbx116"), true);
    a.f().setText(QStringLiteral("edt59"), QStringLiteral("30"));
    QVERIFY(a.enabled(QStringLiteral("edt59")));
    a.f().setChecked(QStringLiteral("rzchckbx116"), false);
    // The untick replaces the user's 30 with "2" and locks the field.
    QCOMPARE(a.f().text(QStringLiteral("edt59")), QStringLiteral("2"));
    QVERIFY(!a.enabled(QStringLiteral("edt59")));
  }

  void dateAndTimeFormats_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // With the date 2026-03-04 07:08:09 set below, the device date shows month before day.
    QTest::newRow("device date") << "RzDateTimeEdit1"
                                 << "03/04/2026";
    QTest::newRow("device time") << "RzDateTimeEdit2"
                                 << "07:08:09";
    // The daily report time shows hours and minutes only, dropping the 9 seconds.
    QTest::newRow("daily report time") << "edt70"
                                       << "07:08";
  }
  void dateAndTimeFormats() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    App a;
    // `QDateEdit` and `QTimeEdit` both derive from `QDateTimeEdit`, so one cast covers all three
    // rows. A null cast fails at the `QVERIFY`.
    auto* e = qobject_cast<QDateTimeEdit*>(a.f().find(name));
    QVERIFY(e);
    e->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9)));
    QCOMPARE(e->text(), shown);
  }
};

QTEST_MAIN(TstPageFields)
#include "tst_pagefields.moc"

// The port box: the list made afresh when its drop-down opens, keeping what
// the user typed, and the last port opened offered first at the next start.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "base/userprefs.h"
#include "engine/portview.h"
#include "support/enginerig.h"

using namespace gx;

namespace {
const QString kBox = QStringLiteral("cbb114");
}

class TstPorts : public QObject {
  Q_OBJECT
 private slots:
  void rescanKeepsTheBox_data() {
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("items");
    const QStringList two{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    QTest::newRow("typed path, adapter plugged in") << two << QString() << "/dev/pts/7" << two;
    QTest::newRow("a listed port stays chosen") << two << QString() << "ttyUSB0" << two;
    QTest::newRow("nothing typed") << two << QString() << QString() << two;
    QTest::newRow("last port first, typed text kept")
        << two << "ttyUSB0"
        << "ttyS0" << QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")};
    QTest::newRow("last port unplugged still offered first")
        << two << "ttyACM3"
        << "ttyS0" << QStringList{QStringLiteral("ttyACM3"), QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    QTest::newRow("adapter gone") << QStringList() << QString() << "ttyUSB0" << QStringList();
  }
  void rescanKeepsTheBox() {
    QFETCH(QStringList, system);
    QFETCH(QString, last);
    QFETCH(QString, shown);
    QFETCH(QStringList, items);
    test::EngineRig r;
    MemoryPrefs prefs;
    if (!last.isEmpty()) prefs.setText(QLatin1String(kLastPortKey), last);
    r.form.UsePrefs(&prefs);
    r.form.opencom->portLister = [&system] { return system; };
    r.fields.texts[kBox] = shown;
    r.form.RescanPorts();
    QCOMPARE(r.fields.lists.value(kBox), items);
    QCOMPARE(r.fields.text(kBox), shown);
  }

  // The ports listed once the window is shown: the first one offered is
  // chosen, unless the box names another port by then (from the command line,
  // or typed), which stays shown.
  void portsListedAfterStart_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");
    const QStringList two{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    QTest::newRow("design text replaced") << "Com16" << QString() << QString() << two << "ttyS0";
    QTest::newRow("last port offered first")
        << "Com16"
        << "ttyUSB0" << QString() << QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")} << "ttyUSB0";
    QTest::newRow("named port kept") << "Com16" << QString() << "ttyACM3" << two << "ttyACM3";
    QTest::newRow("named port kept over the last one")
        << "Com16"
        << "ttyUSB0"
        << "ttyS0" << QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")} << "ttyS0";
  }
  void portsListedAfterStart() {
    QFETCH(QString, design);
    QFETCH(QString, last);
    QFETCH(QString, named);
    QFETCH(QStringList, items);
    QFETCH(QString, shown);
    test::EngineRig r;
    r.fields.texts[kBox] = design;
    CommForm form(r.fields, r.dialogs, r.captions, r.clock, r.line, false);
    QCOMPARE(r.fields.text(kBox), design);  // nothing listed yet
    MemoryPrefs prefs;
    if (!last.isEmpty()) prefs.setText(QLatin1String(kLastPortKey), last);
    form.UsePrefs(&prefs);
    if (!named.isEmpty()) r.fields.texts[kBox] = named;
    form.ShowListedPorts({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")});
    QCOMPARE(r.fields.lists.value(kBox), items);
    QCOMPARE(r.fields.text(kBox), shown);
  }

  // Only a port that opened is remembered; the next start offers it first.
  void lastPortOpened() {
    MemoryPrefs prefs;
    {
      test::EngineRig r;
      r.form.UsePrefs(&prefs);
      r.line.setOpenFails(true);
      r.fields.texts[kBox] = QStringLiteral("ttyUSB1");
      r.form.TogglePort();
      QVERIFY(!r.form.opencom->isOpen());
      QVERIFY(prefs.values.isEmpty());
      r.line.setOpenFails(false);
      r.fields.texts[kBox] = QStringLiteral("ttyUSB0");
      r.form.TogglePort();
      QVERIFY(r.form.opencom->isOpen());
      r.form.TogglePort();
    }
    QCOMPARE(prefs.text(QLatin1String(kLastPortKey)), QStringLiteral("ttyUSB0"));
    test::EngineRig next;
    next.form.opencom->portLister = [] { return QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}; };
    next.form.RescanPorts();  // what the start-up lists, in the same order
    next.form.UsePrefs(&prefs);
    QCOMPARE(next.fields.lists.value(kBox), (QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")}));
    QCOMPARE(next.fields.text(kBox), QStringLiteral("ttyUSB0"));
  }

  // The shipped store keeps the choice in the settings file across instances,
  // here in a temporary folder rather than the user's.
  void settingsStoreKeepsTheChoice() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    SettingsPrefs().setText(QLatin1String(kLastPortKey), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(SettingsPrefs().text(QLatin1String(kLastPortKey)), QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("gx90/gx90config.ini"))));
  }
};

QTEST_GUILESS_MAIN(TstPorts)
#include "tst_ports.moc"

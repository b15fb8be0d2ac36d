// Where profiles, backups and CSV files go: beside a program the user runs
// from a folder of their own, else in the one per-user folder that the
// window and the command line share, never beside an installed program.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "base/appfolders.h"

using gx::AppFolders;

class TstAppFolders : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir tmp_;

 private slots:
  void besideProgram_data() {
    QTest::addColumn<QString>("dir");  // "@" is the scratch folder
    QTest::addColumn<bool>("superuser");
    QTest::addColumn<bool>("beside");
    QTest::newRow("own folder") << "@" << false << true;
    QTest::newRow("own folder not made yet") << "@/unpacked/bin" << false << true;
    QTest::newRow("installed, run by the superuser") << "/usr/bin" << true << false;
    QTest::newRow("installed, run by its user") << "/usr/bin" << false << false;
    QTest::newRow("installed by make install, superuser") << "/usr/local/bin" << true << false;
    QTest::newRow("an add-on package, superuser") << "/opt/gx90/bin" << true << false;
    QTest::newRow("a link to the system's folder, superuser") << "@/link-to-usr-bin" << true << false;
  }
  void besideProgram() {
    QFETCH(QString, dir);
    QFETCH(bool, superuser);
    QFETCH(bool, beside);
    QVERIFY(tmp_.isValid());
    QFile::link(QStringLiteral("/usr/bin"), tmp_.filePath(QStringLiteral("link-to-usr-bin")));
    dir.replace(QLatin1Char('@'), tmp_.path());
    // The scratch folder belongs to whoever runs the test; the superuser owns the system's.
    const uint uid = superuser ? 0 : gx::CurrentUserId();
    QCOMPARE(gx::KeepsFilesBeside(dir, uid), beside);
  }

  void anotherUsersFolderIsNotOwn() { QVERIFY(!gx::KeepsFilesBeside(tmp_.path(), gx::CurrentUserId() + 1)); }

  // An installed program run by the superuser, who may write into /usr/bin:
  // its files go to the user folder, and nothing is made beside the program.
  void installedProgramUsesUserFolder() {
    const QString user = tmp_.filePath(QStringLiteral("share/gx90config"));
    const bool existed = QFileInfo::exists(QStringLiteral("/usr/bin/historycsv"));
    const AppFolders f = AppFolders::of(QStringLiteral("historycsv"), QStringLiteral("/usr/bin"), user, 0);
    const QString saving = f.forSaving();
    const bool made = !existed && QFileInfo::exists(QStringLiteral("/usr/bin/historycsv"));
    if (made) QDir().rmdir(QStringLiteral("/usr/bin/historycsv"));  // empty: made just now
    QVERIFY(!made);
    QCOMPARE(saving, user + QStringLiteral("/historycsv"));
    QCOMPARE(f.forLoading(), user + QStringLiteral("/historycsv"));
  }

  // Run from a folder of the user's own, such as the build folder: beside it.
  void ownFolderKeepsFilesBeside() {
    const QString program = tmp_.filePath(QStringLiteral("build"));
    QVERIFY(QDir().mkpath(program));
    const AppFolders f =
        AppFolders::of(QStringLiteral("config"), program, tmp_.filePath(QStringLiteral("home")), gx::CurrentUserId());
    QCOMPARE(f.forLoading(), program + QStringLiteral("/config"));  // not made yet, still where saves go
    QCOMPARE(f.forSaving(), program + QStringLiteral("/config"));
    QVERIFY(QFileInfo(program + QStringLiteral("/config")).isDir());
    QVERIFY(!QFileInfo::exists(tmp_.filePath(QStringLiteral("home"))));
  }

  // The window and the command line name the same per-user folder, the one
  // the guide names, whatever the program is called.
  void oneUserFolderForEveryProgram() {
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/gx90config/config");
    for (const char* program : {"gx90config", "gx90cli"}) {
      QCoreApplication::setApplicationName(QLatin1String(program));
      QCOMPARE(AppFolders::standard(QStringLiteral("config")).user, expected);
    }
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
      QVERIFY(expected.endsWith(QLatin1String("/.local/share/gx90config/config")));
  }
};

QTEST_GUILESS_MAIN(TstAppFolders)
#include "tst_appfolders.moc"

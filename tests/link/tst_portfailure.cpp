// A port that will not open says what to do about it: QSerialPort's error
// codes sorted into the kinds a user can act on, and the hint each kind
// adds to the error box, in both languages.
#include <QTest>

#include "app/instances.h"
#include "base/captionset.h"
#include "base/virtualclock.h"
#include "engine/commform.h"
#include "link/opencom.h"
#include "link/serialfailure.h"
#include "sim/simline.h"
#include "support/memoryfields.h"

using namespace gx;

namespace {

// Keeps each error box's title and detail.
class ErrorDialogs final : public Dialogs {
 public:
  // Plain boxes and dialogs are recorded too, so any extra box makes the comparison of shown
  // titles fail.
  void messageBox(const QString& t) override { shown << t; }
  void messageDialog(const QString& t) override { shown << t; }
  // Titles and details are kept in step, so details[0] belongs to the first error box.
  void errorBox(const QString& t, const QString& d) override {
    shown << t;
    details << d;
  }
  bool askYesNo(const QString&) override { return false; }
  bool askOkCancel(const QString&) override { return false; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
  QStringList shown, details;
};

}  // namespace

class TstPortFailure : public QObject {
  Q_OBJECT
 private slots:
  // One PermissionError splits in two: if the user may read and write the device file, another
  // program holds the port; if not, the user lacks permission.
  void mapping_data() {
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<bool>("mayReadWrite");
    QTest::addColumn<PortFailure>("kind");
    QTest::newRow("no device") << QSerialPort::DeviceNotFoundError << true << PortFailure::NoSuchPort;
    QTest::newRow("device file closed to this user")
        << QSerialPort::PermissionError << false << PortFailure::NoPermission;
    // The lock file or exclusive mode of another program, on a file this user may use.
    QTest::newRow("held by another program") << QSerialPort::PermissionError << true << PortFailure::InUse;
    QTest::newRow("not a serial device") << QSerialPort::UnsupportedOperationError << true << PortFailure::Other;
    QTest::newRow("already open here") << QSerialPort::OpenError << true << PortFailure::Other;
    QTest::newRow("i/o error") << QSerialPort::ResourceError << false << PortFailure::Other;
  }
  void mapping() {
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(bool, mayReadWrite);
    QFETCH(PortFailure, kind);
    QCOMPARE(portFailureOf(error, mayReadWrite), kind);
  }

  // A path with no such file, or a bare name with no such device, reads as unusable; /dev/null
  // reads as usable.
  void fileAccess() {
    QVERIFY(!mayReadWritePort(QStringLiteral("/nonexistent/gx90-port")));
    QVERIFY(!mayReadWritePort(QStringLiteral("gx90-no-such-port")));  // looked up under /dev
    QVERIFY(mayReadWritePort(QStringLiteral("null")));                // /dev/null
  }

  // The box keeps its title and the system's reason; the hint follows.
  void hintInTheBox_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<PortFailure>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("hint");  // empty: no hint line
    const int en = int(Lang::English), zh = int(Lang::Chinese);
    QTest::newRow("permission, en") << en << PortFailure::NoPermission << "Permission denied"
                                    << "This user may not use the port. On Linux, join the dialout group";
    QTest::newRow("permission, zh") << zh << PortFailure::NoPermission << "Permission denied"
                                    << "Linux 上请把自己加入 dialout 组";
    QTest::newRow("in use, en") << en << PortFailure::InUse << "Permission error while locking the device"
                                << "Another program is using the port";
    QTest::newRow("in use, zh") << zh << PortFailure::InUse << "Permission error while locking the device"
                                << "另一个程序正在使用此串口";
    QTest::newRow("missing, en") << en << PortFailure::NoSuchPort << "No such file or directory"
                                 << "There is no such port";
    QTest::newRow("other, en") << en << PortFailure::Other << "Input/output error" << QString();
  }
  void hintInTheBox() {
    QFETCH(int, lang);
    QFETCH(PortFailure, kind);
    QFETCH(QString, reason);
    QFETCH(QString, hint);
    // The simulated line has no gateway behind it; only its open failure is used.
    VirtualClock clock;
    test::MemoryFields fields;
    ErrorDialogs dialogs;
    Captions captions;
    captions.setLang(Lang(lang));
    sim::SimLine line(clock, nullptr);
    CommForm form(fields, dialogs, captions, clock, line);
    // Builds the form's command objects, among them opencom, which is read after the open fails.
    app::CreateCommandObjects(form);
    // The next open fails with this kind, and the error detail is built from it.
    line.setOpenFailure(kind);
    fields.texts[QStringLiteral("cbb114")] = QStringLiteral("ttyUSB0");
    form.TogglePort();
    QVERIFY(!form.opencom->isOpen());
    QCOMPARE(dialogs.shown, QStringList{QStringLiteral("Error opening serial port")});
    // value(0) yields an empty string when no error box came, so the test fails on the comparison
    // instead of indexing past the end.
    const QStringList lines = dialogs.details.value(0).split(QLatin1Char('\n'));
    // The first detail line is the port name as typed, a colon and a space, then the system's
    // reason.
    QCOMPARE(lines.value(0), QStringLiteral("ttyUSB0: ") + reason);
    if (hint.isEmpty()) {
      QCOMPARE(lines.size(), 1);
    } else {
      QCOMPARE(lines.size(), 2);
      // Only the hint's key phrase is checked, not the whole line.
      QVERIFY2(lines[1].contains(hint), qPrintable(lines[1]));
    }
  }
};

// Needs no widgets; the fields and dialogs are held in memory.
QTEST_GUILESS_MAIN(TstPortFailure)
#include "tst_portfailure.moc"

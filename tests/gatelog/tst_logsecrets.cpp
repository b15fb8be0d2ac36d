// No device password in the gateway log: the window verifies a password,
// changes it (once rightly, once with a wrong original password), reads and
// writes the gateway with the log on, and every stored field of every table,
// the database's files and the spool are searched for each password typed.
// The same search finds the gateway's IMEI, so it does read what is stored.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "base/virtualclock.h"
#include "engine/commform.h"
#include "gatelog/gatewaylog.h"
#include "params/safewrite.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "support/memoryfields.h"
#include "tables/fieldlabels.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

using namespace gx;

namespace {

// The gateway's password, a new one, a wrong original one and the new one typed with it: digits no
// time, IMEI or image of this test holds by chance.
const QList<QByteArray> kPasswords{"7395", "4826", "6173", "5948"};
const QByteArray kImei = "861234050012345";

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every value of every table, as stored (text as its UTF-8 bytes, blobs as they are).
QList<QByteArray> storedValues(const QString& file) {
  QList<QByteArray> out;
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    if (db.open())
      for (const QString& table : db.tables()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(table))) continue;
        while (q.next())
          for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            out << (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
          }
      }
  }
  QSqlDatabase::removeDatabase(name);
  return out;
}

// A record's id is random hexadecimal: four digits in one are no password.
QByteArray withoutIds(QByteArray bytes, const QStringList& ids) {
  for (const QString& id : ids) bytes.replace(id.toLatin1(), QByteArray());
  return bytes;
}

}  // namespace

class TstLogSecrets : public QObject {
  Q_OBJECT

 private slots:
  void noPasswordInTheLog_data() {
    QTest::addColumn<bool>("available");
    QTest::newRow("the log's file") << true;
    QTest::newRow("the spool, the log unavailable") << false;
  }
  void noPasswordInTheLog() {
    QFETCH(bool, available);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.sqlite"));
    if (!available) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray("no database\n").repeated(64)) > 0);
    }
    VirtualClock clock(QDateTime(QDate(2026, 5, 17), QTime(13, 48, 29)));
    sim::Gateway gateway;
    gateway.now = [&clock] { return clock.now(); };
    gateway.setPassword(kPasswords[0]);
    sim::SimLine line(clock, &gateway);
    test::RecordingDialogs dialogs;
    gatelog::GatewayLog log(&ui::windowFieldLabels());
    log.now = [&clock] { return clock.now(); };
    log.setSpoolPath(dir.filePath(QStringLiteral("spool.jsonl")));
    QCOMPARE(log.open(file), available);
    MainApp app({clock, dialogs, line, QStringLiteral("English (United States)"), nullptr, &log});
    WidgetFields& fields = app.form1().fields();
    const QString backups = dir.filePath(QStringLiteral("backups"));
    app.safeWriter().folders = {backups, backups};
    const auto click = [&](const char* button, int ms) {
      qobject_cast<QAbstractButton*>(fields.find(QLatin1String(button)))->click();
      clock.advanceMs(ms);
    };
    const auto change = [&](const QByteArray& from, const QByteArray& to) {
      fields.setText(QStringLiteral("RzEdit68"), QString::fromLatin1(from));
      fields.setText(QStringLiteral("RzEdit2"), QString::fromLatin1(to));
      fields.setText(QStringLiteral("edtPasswordConfirm"), QString::fromLatin1(to));
      click("RzButton1", 5000);
    };
    fields.setText(QStringLiteral("cbb114"), QStringLiteral("sim0"));
    app.comm().TogglePort();
    fields.setText(QStringLiteral("RzEdit15"), QString::fromLatin1(kPasswords[0]));
    click("btn51", 500);
    change(kPasswords[0], kPasswords[1]);
    QCOMPARE(gateway.password(), kPasswords[1]);
    change(kPasswords[2], kPasswords[3]);  // a wrong original password: nothing changes
    QCOMPARE(gateway.password(), kPasswords[1]);
    click("Button9", 1000);
    fields.setText(QStringLiteral("RzEdit8"), QStringLiteral("cold store"));
    click("Button7", 3000);

    QList<QByteArray> stored;
    QStringList ids;
    if (available) {
      const QList<gatelog::GatewaySummary> gateways = log.gateways();
      QCOMPARE(gateways.size(), 1);
      const QList<gatelog::LogRecord> records = log.timeline(gateways[0].key);
      QVERIFY2(records.size() >= 4, qPrintable(QString::number(records.size())));  // two changes, a read, a write
      QCOMPARE(records[0].operation, Operation::PasswordChange);
      QCOMPARE(records[1].operation, Operation::PasswordChange);
      for (const gatelog::LogRecord& r : records) ids << r.id;
      log.close();
      for (const QByteArray& v : storedValues(file)) stored << withoutIds(v, ids);
      // The files themselves, the write-ahead log's included: freed pages keep what they once held.
      for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("log.sqlite*")}, QDir::Files))
        stored << withoutIds(fileBytes(dir.filePath(f)), ids);
    } else {
      const QByteArray spool = fileBytes(log.spoolPath());
      QVERIFY2(spool.count('\n') >= 4, spool.constData());
      const QRegularExpression id(QStringLiteral("\"id\":\"([0-9a-f-]{36})\""));
      for (auto m = id.globalMatch(QString::fromUtf8(spool)); m.hasNext();) ids << m.next().captured(1);
      QCOMPARE(ids.size(), spool.count('\n'));
      stored << withoutIds(spool, ids);
      // A record's image travels in base64 there: the image itself is searched too.
      for (const QByteArray& line : spool.split('\n'))
        for (const QByteArray& part : line.split('"'))
          if (part.size() > 1000) stored << QByteArray::fromBase64(part);
    }
    bool imeiSeen = false;
    for (const QByteArray& value : stored) {
      imeiSeen = imeiSeen || value.contains(kImei);
      for (const QByteArray& password : kPasswords)
        QVERIFY2(
            !value.contains(password),
            qPrintable(
                QStringLiteral("%1 in \"%2\"").arg(QString::fromLatin1(password), QString::fromUtf8(value.left(200)))));
    }
    QVERIFY(imeiSeen);
  }
};

QTEST_MAIN(TstLogSecrets)
#include "tst_logsecrets.moc"

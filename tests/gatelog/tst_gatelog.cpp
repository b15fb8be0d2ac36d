// The gateway log on SQLite files and, when GX90_PG_TEST names a PostgreSQL
// server (scripts/test starts one), on a real server: records and their
// gateways, the first schema migrated, a newer one refused, bad files, and
// pushes repeated, cut short and from two stations at once.
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <functional>

#include "base/virtualclock.h"
#include "gatelog/gatewaylog.h"
#include "gatelog/teampush.h"
#include "tables/fieldlabels.h"

using namespace gx;
using namespace gx::gatelog;

namespace {

QByteArray imageWith(int deviceId, const QByteArray& description) {
  QByteArray image(params::kImageSize, '\0');
  image[4] = char(deviceId & 0xFF);
  image[5] = char(deviceId >> 8);
  image.replace(34, description.size(), description);
  return image;
}

OperationReport report(Operation op, const QString& imei, const QByteArray& image = {},
                       OperationOutcome outcome = OperationOutcome::Success) {
  OperationReport r;
  r.operation = op;
  r.outcome = outcome;
  r.port = QStringLiteral("/dev/ttyUSB0");
  r.identity = {imei, QStringLiteral("GX90"), QStringLiteral("V2.1")};
  r.image = image;
  return r;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs sql on a connection of its own, as another program would.
QString runSql(const QString& where, const QStringList& statements) {
  const QString name = QUuid::createUuid().toString();
  QString error;
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(IsServerAddress(where) ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (IsServerAddress(where))
      db.setConnectOptions(where);
    else
      db.setDatabaseName(where);
    if (!db.open()) error = db.lastError().text();
    for (const QString& s : statements) {
      QSqlQuery q(db);
      if (error.isEmpty() && !q.exec(s)) error = q.lastError().text();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return error;
}

constexpr const char* kNoServer = "no PostgreSQL server: GX90_PG_TEST is not set (scripts/test starts one and sets it)";

}  // namespace

class TstGateLog : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  int made_ = 0;
  // A fresh, empty database of the kind under test: a file, or a database on the server.
  std::function<QString()> fresh_;

  QString freshFile() { return dir_.filePath(QStringLiteral("log%1.sqlite").arg(++made_)); }

  // A log of its own clock and spool, opened or not.
  void openLogAnyway(GatewayLog& log, const QString& where) {
    // A second between operations, so that the timeline's order is the order they were made in.
    auto at = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    log.now = [at] { return *at = at->addSecs(1); };
    log.setSpoolPath(dir_.filePath(QStringLiteral("spool%1.jsonl").arg(++made_)));
    (void)log.open(where);
  }
  void openLog(GatewayLog& log, const QString& where) {
    openLogAnyway(log, where);
    QVERIFY2(log.isOpen(), qPrintable(log.error()));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    fresh_ = [this] { return freshFile(); };
  }

  void recordsAndGateways() {
    GatewayLog log(&ui::windowFieldLabels());
    openLog(log, freshFile());
    QCOMPARE(log.schemaVersion(), kSchemaVersion);
    const QByteArray before = imageWith(1, "pump house");
    const QByteArray after = imageWith(7, "south pump");
    log.record(report(Operation::Read, QStringLiteral("861234567890123"), before));
    OperationReport write = report(Operation::Write, QStringLiteral("861234567890123"), after);
    write.previous = before;
    log.record(write);
    log.record(report(Operation::ClockSet, QStringLiteral("861234567890123")));
    // Two gateways that gave no IMEI: never one gateway.
    log.record(report(Operation::Read, QString(), imageWith(1, "a"), OperationOutcome::TimedOut));
    log.record(report(Operation::Read, QString(), imageWith(1, "a")));
    QVERIFY2(log.warning().isEmpty(), qPrintable(log.warning()));
    QCOMPARE(log.count(), 5);

    const QList<GatewaySummary> all = log.gateways();
    QCOMPARE(all.size(), 3);
    const QList<GatewaySummary> found = log.gateways(QStringLiteral("SOUTH"));
    QCOMPARE(found.size(), 1);
    const GatewaySummary& g = found[0];
    QCOMPARE(g.imei, QStringLiteral("861234567890123"));
    QCOMPARE(g.records, 3);
    QCOMPARE(g.deviceId, 7);  // the clock set carries no image: the write's ID stays
    QCOMPARE(g.lastOperation, Operation::ClockSet);
    QCOMPARE(log.gateways(QStringLiteral("7")).size(), 1);
    QCOMPARE(log.gateways(QStringLiteral("4567890")).size(), 1);

    const QList<LogRecord> t = log.timeline(g.key);
    QCOMPARE(t.size(), 3);
    QCOMPARE(t[0].operation, Operation::Read);
    QVERIFY(t[0].image.isEmpty());  // the timeline leaves the images out
    QCOMPARE(log.image(t[0].id).value(), before);
    QCOMPARE(log.image(t[1].id).value(), after);
    QVERIFY(!log.image(t[2].id));
    QVERIFY2(t[1].changes.contains(QStringLiteral("south pump")), qPrintable(t[1].changes));
    QCOMPARE(t[1].description, QStringLiteral("south pump"));

    // The diff of the two images, as the safe write's table shows it.
    const auto d = log.diff(t[0].id, t[1].id, Lang::English);
    QVERIFY(d);
    QCOMPARE(d->size(), 2);
    QCOMPARE((*d)[0].caption, QStringLiteral("Gateway Device ID"));
    QCOMPARE((*d)[0].before, QStringLiteral("1"));
    QCOMPARE((*d)[0].after, QStringLiteral("7"));
    QCOMPARE((*d)[1].after, QStringLiteral("south pump"));
    QVERIFY(!log.diff(t[0].id, t[2].id, Lang::English));  // the clock set has no image
    QCOMPARE(log.find(t[1].id.left(8))->id, t[1].id);
  }

  // The database itself refuses to change or remove a record, whoever asks: a file, and the team's server.
  void appendOnly_data() { backends(); }
  void appendOnly() {
    QFETCH(QString, where);
    const QByteArray image = imageWith(1, "x");
    {
      GatewayLog log;
      openLog(log, where);
      log.record(report(Operation::Read, QStringLiteral("1"), image));
      log.record(report(Operation::Write, QStringLiteral("1"), image));
      QVERIFY2(log.warning().isEmpty(), qPrintable(log.warning()));
    }
    for (const char* sql : {"UPDATE records SET imei = '2'", "UPDATE records SET image = NULL WHERE operation = 'read'",
                            "UPDATE records SET outcome = 'failed', failed_step = 3", "DELETE FROM records",
                            "DELETE FROM records WHERE operation = 'write'"}) {
      const QString error = runSql(where, {QString::fromLatin1(sql)});
      QVERIFY2(error.contains(QStringLiteral("append-only")), qPrintable(QStringLiteral("%1: %2").arg(sql, error)));
    }
    GatewayLog log;
    openLog(log, where);
    QCOMPARE(log.count(), 2);
    const QList<LogRecord> t = log.timeline(QStringLiteral("1"));
    QCOMPARE(t.size(), 2);
    for (const LogRecord& r : t) {
      QCOMPARE(r.outcome, OperationOutcome::Success);
      QCOMPARE(log.image(r.id).value_or(QByteArray()), image);
    }
  }

  // Another program holds the file (a write of its own, or the whole file), the gateway's operation goes on:
  // its record waits in the spool and the warning says so; once the file is free it goes in, once.
  void lockedFileKeepsRecordsInTheSpool_data() {
    QTest::addColumn<bool>("wholeFile");
    QTest::newRow("a write held") << false;
    QTest::newRow("the file held whole") << true;
  }
  void lockedFileKeepsRecordsInTheSpool() {
    QFETCH(bool, wholeFile);
    const QString file = freshFile();
    {
      GatewayLog first;
      openLog(first, file);
      first.record(report(Operation::Read, QStringLiteral("8601"), imageWith(1, "before")));
    }
    const QString other = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
      db.setDatabaseName(file);
      QVERIFY(db.open());
      QSqlQuery q(db);
      if (wholeFile)
        QVERIFY2(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")), qPrintable(q.lastError().text()));
      QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(q.lastError().text()));
      QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM records")));
      if (wholeFile) QVERIFY2(q.exec(QStringLiteral("COMMIT")), qPrintable(q.lastError().text()));  // the hold stays
    }
    GatewayLog log;
    log.setLockWait(50);
    // A write held leaves the file readable, and the log opens; a file held whole does not open.
    openLogAnyway(log, file);
    const bool opened = log.isOpen();
    QCOMPARE(opened, !wholeFile);
    if (!opened) QVERIFY2(log.error().contains(QStringLiteral("locked")), qPrintable(log.error()));
    log.record(report(Operation::Write, QStringLiteral("8602"), imageWith(2, "while held")));
    QVERIFY2(log.warning().contains(QStringLiteral("recorded locally")), qPrintable(log.warning()));
    QVERIFY2(log.warning().contains(log.spoolPath()), qPrintable(log.warning()));
    QVERIFY(QFile::exists(log.spoolPath()));
    QSqlDatabase::removeDatabase(other);  // the other program lets go
    // The next record finds the file free (a log that did not open is opened again first, as Refresh does).
    if (!opened) QVERIFY2(log.open(file), qPrintable(log.error()));
    log.record(report(Operation::Verify, QStringLiteral("8603"), imageWith(3, "after")));
    QVERIFY2(log.warning().isEmpty(), qPrintable(log.warning()));
    QVERIFY(!QFile::exists(log.spoolPath()));
    QCOMPARE(log.count(), 3);
    for (const char* imei : {"8601", "8602", "8603"}) QCOMPARE(log.timeline(QLatin1String(imei)).size(), 1);
    QCOMPARE(log.gateways(QStringLiteral("8602"))[0].deviceId, 2);
    // Opening once more takes nothing in twice.
    QVERIFY(log.open(file));
    QCOMPARE(log.count(), 3);
  }

  void fileIsItsOwnersOnly() {
    const QString file = freshFile();
    GatewayLog log;
    openLog(log, file);
    const QFileDevice::Permissions p = QFile::permissions(file);
    QVERIFY(p & QFileDevice::ReadOwner && p & QFileDevice::WriteOwner);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(p & others, QFileDevice::Permissions());
  }

  void firstSchemaMigrates_data() { backends(); }
  void firstSchemaMigrates() {
    QFETCH(QString, where);
    const bool server = IsServerAddress(where);
    const QString blob = server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    const QString image = server ? QStringLiteral("'\\x%1'::bytea") : QStringLiteral("X'%1'");
    // A file of the first tool: two reads of one gateway, one of an unidentified one.
    const QString insert = QStringLiteral(
        "INSERT INTO records VALUES ('%1', '%2', '%2', 'ann', 'pc1', 'gx90config 1.0', 'COM3', 'read', "
        "'success', 0, '%3', 'GX90', 'V1', 1, 'old', %4, '')");
    const QString hex = QString::fromLatin1(imageWith(1, "old").toHex());
    QCOMPARE(
        runSql(where, {QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
                       QStringLiteral("INSERT INTO schema_version VALUES (1)"),
                       QStringLiteral("CREATE TABLE records (id TEXT PRIMARY KEY, utc TEXT NOT NULL, local_time TEXT "
                                      "NOT NULL, user_name TEXT, host_name TEXT, tool TEXT, port TEXT, operation TEXT "
                                      "NOT NULL, outcome TEXT NOT NULL, failed_step INTEGER, imei TEXT, model TEXT, "
                                      "version TEXT, device_id INTEGER, description TEXT, image %1, changes TEXT)")
                           .arg(blob),
                       insert.arg(QStringLiteral("a1"), QStringLiteral("2025-01-01T10:00:00.000Z"),
                                  QStringLiteral("8600"), image.arg(hex)),
                       insert.arg(QStringLiteral("a2"), QStringLiteral("2025-02-01T10:00:00.000Z"),
                                  QStringLiteral("8600"), image.arg(hex)),
                       insert.arg(QStringLiteral("a3"), QStringLiteral("2025-03-01T10:00:00.000Z"), QString(),
                                  image.arg(hex))}),
        QString());
    GatewayLog log;
    openLog(log, where);
    QCOMPARE(log.schemaVersion(), kSchemaVersion);
    const QList<GatewaySummary> gateways = log.gateways();
    QCOMPARE(gateways.size(), 2);
    QCOMPARE(gateways[0].key, QStringLiteral("unidentified:a3"));
    QCOMPARE(gateways[1].records, 2);
    QCOMPARE(gateways[1].lastSeen, QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::UTC));
    QCOMPARE(log.timeline(QStringLiteral("8600")).size(), 2);
    QCOMPARE(log.image(QStringLiteral("a1")).value_or(QByteArray()).size(), params::kImageSize);
    // And new records go in beside the old.
    log.record(report(Operation::Read, QStringLiteral("8600"), imageWith(2, "new")));
    QVERIFY2(log.warning().isEmpty(), qPrintable(log.warning()));
    QCOMPARE(log.gateways(QStringLiteral("8600"))[0].records, 3);
  }

  void newerSchemaRefused() {
    const QString file = freshFile();
    {
      GatewayLog log;
      openLog(log, file);
      log.record(report(Operation::Read, QStringLiteral("1"), imageWith(1, "x")));
    }
    QCOMPARE(runSql(file, {QStringLiteral("UPDATE schema_version SET version = 99")}), QString());
    const QByteArray bytes = fileBytes(file);
    GatewayLog log;
    log.setSpoolPath(dir_.filePath(QStringLiteral("newer.jsonl")));
    QVERIFY(!log.open(file));
    QVERIFY2(log.error().contains(QStringLiteral("newer tool")), qPrintable(log.error()));
    QCOMPARE(fileBytes(file), bytes);
    // The operation goes on: its record waits in the spool.
    log.record(report(Operation::Write, QStringLiteral("1"), imageWith(2, "y")));
    QVERIFY(log.warning().contains(QStringLiteral("recorded locally")));
    QCOMPARE(fileBytes(file), bytes);
    QVERIFY(QFile::exists(log.spoolPath()));
  }

  void badFileKeepsRecordsInTheSpool_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray("this is no database at all\n").repeated(200);
    QByteArray header("SQLite format 3");
    header.append('\0');
    QTest::newRow("damaged") << header + QByteArray(4080, '\xAB');
  }
  void badFileKeepsRecordsInTheSpool() {
    QFETCH(QByteArray, content);
    const QString file = freshFile();
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    f.close();
    const QString spool = dir_.filePath(QStringLiteral("bad%1.jsonl").arg(++made_));
    {
      GatewayLog log;
      log.setSpoolPath(spool);
      QVERIFY(!log.open(file));
      QVERIFY(!log.error().isEmpty());
      log.record(report(Operation::Read, QStringLiteral("77"), imageWith(3, "kept")));
      log.record(report(Operation::Write, QStringLiteral("77"), imageWith(4, "kept")));
      QVERIFY(log.warning().contains(spool));
    }
    QCOMPARE(fileBytes(file), content);
    // A line cut short by a crash is passed over, not taken for a record.
    QFile s(spool);
    QVERIFY(s.open(QIODevice::Append));
    s.write("{\"id\": \"cut");
    s.close();
    // The next log that opens takes the spool in, each record once.
    GatewayLog good;
    good.setSpoolPath(spool);
    QVERIFY2(good.open(freshFile()), qPrintable(good.error()));
    QCOMPARE(good.count(), 2);
    QCOMPARE(good.gateways()[0].deviceId, 4);
    QVERIFY(!QFile::exists(spool));
  }

  // A newer tool's record in the log is never pushed by this one, so it
  // does not count as waiting: otherwise every push would call the server.
  void newerRecordsDoNotWait() {
    const QString localFile = freshFile(), serverFile = freshFile();
    GatewayLog local;
    openLog(local, localFile);
    local.record(report(Operation::Read, QStringLiteral("861"), imageWith(1, "a")));
    local.record(report(Operation::Read, QStringLiteral("862"), imageWith(2, "b")));
    const QString newer = local.timeline(QStringLiteral("862"))[0].id;
    // As a newer tool would have written it (the log's guard against changes set aside to make it).
    QCOMPARE(
        runSql(localFile,
               {QStringLiteral("DROP TRIGGER records_no_update"),
                QStringLiteral("UPDATE records SET format = %1 WHERE id = '%2'").arg(kRecordFormat + 1).arg(newer)}),
        QString());
    GatewayLog server;
    openLog(server, serverFile);
    QCOMPARE(local.unpushed(server.where()), 1);
    const PushResult r = local.push(server);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.sent, 1);
    QCOMPARE(local.unpushed(server.where()), 0);
  }

  void newerRecordsInTheSpoolStay() {
    const QString spool = dir_.filePath(QStringLiteral("newer-records.jsonl"));
    QFile s(spool);
    QVERIFY(s.open(QIODevice::WriteOnly));
    const QByteArray newer =
        R"({"id":"n1","utc":"2030-01-01T00:00:00.000Z","operation":"teleport","outcome":"success","format":9})"
        "\n";
    s.write(newer);
    s.close();
    GatewayLog log;
    log.setSpoolPath(spool);
    QVERIFY(log.open(freshFile()));
    QCOMPARE(log.count(), 0);
    QCOMPARE(fileBytes(spool), newer);
  }

  void pushRepeatedAndCutShort_data() { backends(); }
  void pushRepeatedAndCutShort() {
    QFETCH(QString, where);
    GatewayLog local;
    openLog(local, freshFile());
    for (int i = 0; i < 1200; ++i)
      local.record(report(Operation::Read, QStringLiteral("86%1").arg(i % 40), imageWith(i, "p")));
    GatewayLog server;
    openLog(server, where);
    // The server refuses one record in the middle: the push stops there.
    const QString victim = local.timeline(QStringLiteral("8625"))[20].id;
    const QStringList refuse =
        IsServerAddress(where)
            ? QStringList{QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                                         "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"),
                          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records FOR EACH ROW WHEN "
                                         "(NEW.id = '%1') EXECUTE FUNCTION refuse()")
                              .arg(victim)}
            : QStringList{QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.id = '%1' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(victim)};
    QCOMPARE(runSql(where, refuse), QString());
    const PushResult cut = local.push(server);
    QVERIFY(!cut.ok);
    QVERIFY2(cut.error.contains(QStringLiteral("refused")), qPrintable(cut.error));
    const int partial = server.count();
    QVERIFY2(partial < 1200 && partial % 500 == 0, qPrintable(QString::number(partial)));
    QCOMPARE(runSql(where, {QStringLiteral("DROP TRIGGER refuse%1").arg(IsServerAddress(where) ? " ON records" : "")}),
             QString());
    const PushResult again = local.push(server);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.sent, 1200 - partial);
    QCOMPARE(server.count(), 1200);
    const PushResult twice = local.push(server);
    QVERIFY(twice.ok);
    QCOMPARE(twice.sent, 0);
    QCOMPARE(server.count(), 1200);
    QCOMPARE(server.gateways().size(), 40);
    QCOMPARE(server.gateways(QStringLiteral("8625"))[0].records, 30);
  }

  // The team server goes away in the middle of a push: the pushing connection's server process is ended, from
  // another connection, while it inserts a chosen record. What the server committed stays, nothing is sent
  // twice, and a push made again on a fresh connection sends exactly the rest.
  void serverVanishesMidPush_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("victim");   // the record (in push order) the connection goes at
    QTest::addColumn<int>("partial");  // records the server keeps: the batches committed before it
    const std::pair<const char*, std::pair<int, int>> cases[] = {{"at the first record", {0, 0}},
                                                                 {"in the first batch", {250, 0}},
                                                                 {"at the second batch's first", {500, 500}},
                                                                 {"at the very last record", {1199, 1000}}};
    for (const auto& [name, c] : cases) {
      const QString where = serverDatabase();
      if (where.isEmpty()) QSKIP(kNoServer);
      QTest::newRow(name) << where << c.first << c.second;
    }
  }
  void serverVanishesMidPush() {
    QFETCH(QString, where);
    QFETCH(int, victim);
    QFETCH(int, partial);
    const QString localFile = freshFile();
    QStringList ids;  // in push order: by time
    {
      GatewayLog local;
      openLog(local, localFile);
      for (int i = 0; i < 1200; ++i) {
        const LogRecord r =
            local.makeRecord(report(Operation::Read, QStringLiteral("86%1").arg(i % 40), imageWith(i, "v")));
        QVERIFY2(local.append(r), qPrintable(local.error()));
        ids << r.id;
      }
      GatewayLog server;
      openLog(server, where);  // the tables
    }
    // The victim's insert waits for a lock this test holds; while it waits, its server process is ended.
    constexpr int kLock = 4711;
    QCOMPARE(runSql(where, {QStringLiteral("CREATE FUNCTION hold() RETURNS trigger AS $$ BEGIN "
                                           "PERFORM pg_advisory_xact_lock(%1); RETURN NEW; END $$ LANGUAGE plpgsql")
                                .arg(kLock),
                            QStringLiteral("CREATE TRIGGER hold BEFORE INSERT ON records FOR EACH ROW WHEN "
                                           "(NEW.id = '%1') EXECUTE FUNCTION hold()")
                                .arg(ids[victim])}),
             QString());
    const QString holder = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), holder);
      db.setConnectOptions(where);
      QVERIFY2(db.open(), qPrintable(db.lastError().text()));
      QSqlQuery q(db);
      QVERIFY2(q.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLock)), qPrintable(q.lastError().text()));
    }
    PushResult cut;
    std::unique_ptr<QThread> pushing(QThread::create([&] {
      GatewayLog station, server;
      station.setSpoolPath(QString());
      server.setSpoolPath(QString());
      if (!station.open(localFile) || !server.open(where)) {
        cut.error = station.error() + server.error();
        return;
      }
      cut = station.push(server);
    }));
    pushing->start();
    {
      QSqlDatabase db = QSqlDatabase::database(holder);
      QSqlQuery q(db);
      int ended = 0;
      QElapsedTimer waited;
      waited.start();
      // The push's connection waiting on the lock: it is at the victim.
      while (ended == 0 && !pushing->isFinished() && waited.elapsed() < 60000) {
        QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_locks WHERE locktype = 'advisory' "
                                      "AND objid = %1 AND NOT granted")
                           .arg(kLock)));
        while (q.next()) ended += q.value(0).toBool() ? 1 : 0;
      }
      QCOMPARE(ended, 1);
      QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLock)));
    }
    QSqlDatabase::removeDatabase(holder);
    QVERIFY(pushing->wait(60000));
    QVERIFY2(!cut.ok, qPrintable(QString::number(cut.sent)));
    QVERIFY2(cut.error.contains(QStringLiteral("pushing again goes on")), qPrintable(cut.error));
    QVERIFY2(cut.error.contains(QStringLiteral("connection")), qPrintable(cut.error));  // and why it stopped
    QCOMPARE(cut.sent, partial);
    QCOMPARE(runSql(where, {QStringLiteral("DROP TRIGGER hold ON records")}), QString());

    GatewayLog local, server;
    openLog(local, localFile);
    openLog(server, where);
    QCOMPARE(server.count(), partial);
    const PushResult again = local.push(server);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.sent, 1200 - partial);
    QCOMPARE(again.already, 0);  // this station noted exactly the batches the server had kept
    QCOMPARE(server.count(), 1200);
    QStringList onServer;
    int counted = 0;
    for (const GatewaySummary& g : server.gateways()) {
      counted += g.records;
      const QList<LogRecord> t = server.timeline(g.key);
      QCOMPARE(g.records, int(t.size()));
      for (const LogRecord& r : t) onServer << r.id;
    }
    QCOMPARE(counted, 1200);
    onServer.sort();
    ids.sort();
    QCOMPARE(onServer, ids);
    const PushResult third = local.push(server);
    QVERIFY(third.ok);
    QCOMPARE(third.sent + third.already, 0);
  }

  // A station pushing by itself to the team's server, as the window does after its operations: a server
  // that is not there yet is said once and tried again later; a connection the server dropped between two
  // pushes is made again without a word; every record arrives once.
  void teamPushToServer() {
    const QString pg = qEnvironmentVariable("GX90_PG_TEST");
    if (pg.isEmpty()) QSKIP(kNoServer);
    const QString name = QStringLiteral("t%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString where = pg + QStringLiteral(" dbname=") + name;
    const QString localFile = freshFile();
    GatewayLog local;
    openLog(local, localFile);
    VirtualClock clock;
    TeamPush push(clock, TeamPush::Between(localFile, where, nullptr));
    QStringList told;
    push.tell = [&told](const QString& word) { told << word; };
    const auto operation = [&](int n) {
      for (int i = 0; i < n; ++i)
        local.record(report(Operation::Read, QStringLiteral("86%1").arg(i % 7), imageWith(i, "t")));
      push.recorded();
    };
    // Up to the next push's start, then until its result is taken.
    const auto nextPush = [&](int withinMs) {
      const int pushes = push.pushes();
      for (int ms = 0; ms < withinMs && push.pushes() == pushes; ms += TeamPush::kPollMs)
        clock.advanceMs(TeamPush::kPollMs);
      QCOMPARE(push.pushes(), pushes + 1);
      push.waitForPush();
      clock.advanceMs(TeamPush::kPollMs);
    };

    operation(3);
    nextPush(TeamPush::kSettleMs);
    QVERIFY(push.failing());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(name), qPrintable(told[0]));  // the server's own word: no such database
    operation(5);
    QCOMPARE(runSql(pg + QStringLiteral(" dbname=postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)}),
             QString());
    nextPush(TeamPush::kRetryMs + TeamPush::kPollMs);
    QVERIFY2(push.last().ok, qPrintable(push.last().error));
    QCOMPARE(push.last().sent, 8);
    QCOMPARE(told.size(), 2);
    QVERIFY(!push.failing());

    // The server drops the pusher's connection between two pushes.
    QCOMPARE(runSql(where, {QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                           "current_database() AND pid <> pg_backend_pid()")}),
             QString());
    operation(4);
    nextPush(TeamPush::kSettleMs);
    QVERIFY2(push.last().ok, qPrintable(push.last().error));
    QCOMPARE(push.last().sent, 4);
    QCOMPARE(told.size(), 2);

    GatewayLog server;
    openLog(server, where);
    QCOMPARE(server.count(), 12);
    QCOMPARE(local.unpushed(where), 0);
    int counted = 0;
    for (const GatewaySummary& g : server.gateways()) counted += g.records;
    QCOMPARE(counted, 12);
  }

  void twoStationsAtOnce_data() { backends(); }
  void twoStationsAtOnce() {
    QFETCH(QString, where);
    // Station B holds some of A's records too (a copy of A's file), and records of its own.
    const QString fileA = freshFile();
    const QString fileB = freshFile();
    {
      GatewayLog a;
      openLog(a, fileA);
      for (int i = 0; i < 700; ++i)
        a.record(report(Operation::Read, QStringLiteral("A%1").arg(i % 30), imageWith(i, "a")));
    }
    QVERIFY(QFile::copy(fileA, fileB));
    {
      GatewayLog b;
      openLog(b, fileB);
      for (int i = 0; i < 600; ++i)
        b.record(report(Operation::Write, QStringLiteral("A%1").arg(i % 50), imageWith(i, "b")));
    }
    {
      GatewayLog s;
      openLog(s, where);
    }
    PushResult results[2];
    const QString files[2] = {fileA, fileB};
    std::unique_ptr<QThread> threads[2];
    for (int i = 0; i < 2; ++i) {
      threads[i].reset(QThread::create([&, i] {
        GatewayLog station, server;
        station.setSpoolPath(dir_.filePath(QStringLiteral("station%1.jsonl").arg(i)));
        server.setSpoolPath(dir_.filePath(QStringLiteral("server%1.jsonl").arg(i)));
        if (!station.open(files[i]) || !server.open(where)) {
          results[i].error = station.error() + server.error();
          return;
        }
        results[i] = station.push(server);
      }));
    }
    for (auto& t : threads) t->start();
    for (auto& t : threads) QVERIFY(t->wait(120000));
    for (const PushResult& r : results) QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(results[0].sent + results[1].sent, 1300);
    QCOMPARE(results[0].already + results[1].already, 700);
    GatewayLog server;
    openLog(server, where);
    QCOMPARE(server.count(), 1300);
    int counted = 0;
    for (const GatewaySummary& g : server.gateways()) counted += g.records;
    QCOMPARE(counted, 1300);
    // Gateway A7: every 30th of A's 700 records and every 50th of B's 600.
    QCOMPARE(server.timeline(QStringLiteral("A7")).size(), 24 + 12);
    for (const GatewaySummary& g : server.gateways(QStringLiteral("a7")))
      if (g.key == QLatin1String("A7")) QCOMPARE(g.records, 24 + 12);
  }

 private:
  // The servers the push tests run against: a SQLite file always, PostgreSQL when one was started.
  void backends() {
    QTest::addColumn<QString>("where");
    // tst_gatelog_pg runs the server cases alone; it skips when no server was started.
    const bool serverOnly = qEnvironmentVariableIsSet("GX90_PG_ONLY");
    if (!serverOnly) QTest::newRow("sqlite") << freshFile();
    const QString server = serverDatabase();
    if (server.isEmpty()) {
      if (serverOnly) QSKIP(kNoServer);
      return;
    }
    QTest::newRow("postgresql") << server;
  }
  // A fresh database on the server scripts/test started; empty without one.
  static QString serverDatabase() {
    const QString pg = qEnvironmentVariable("GX90_PG_TEST");
    if (pg.isEmpty()) return {};
    const QString name = QStringLiteral("t%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString error =
        runSql(pg + QStringLiteral(" dbname=postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)});
    if (!error.isEmpty()) qFatal("cannot make a database on the test server: %s", qPrintable(error));
    return pg + QStringLiteral(" dbname=") + name;
  }
};

QTEST_GUILESS_MAIN(TstGateLog)
#include "tst_gatelog.moc"

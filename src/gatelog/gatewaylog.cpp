#include "gatelog/gatewaylog.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QUuid>
#include <QVariant>
#include <array>

#include "base/appfolders.h"
#include "base/atomicfile.h"
#include "codec/codec.h"

#ifndef GX_VERSION
#define GX_VERSION "0"
#endif

namespace gx::gatelog {

namespace {

constexpr std::array<const char*, 9> kOperationNames{
    "read", "backup", "write", "verify", "restore", "password-change", "clock-set", "erase", "terminal-write"};
constexpr std::array<const char*, 4> kOutcomeNames{"success", "refused", "failed", "timeout"};
struct Pair {
  const char* cn;
  const char* en;
};
constexpr std::array<Pair, 9> kOperationTexts{{{"读取参数", "read"},
                                               {"备份", "backup"},
                                               {"写入参数", "write"},
                                               {"校验", "verify"},
                                               {"恢复", "restore"},
                                               {"修改密码", "password change"},
                                               {"设置时钟", "clock set"},
                                               {"清除记录", "erase"},
                                               {"写入终端", "terminal write"}}};

QString pick(Lang lang, const char* cn, const char* en) { return QString::fromUtf8(lang == Lang::Chinese ? cn : en); }

// Records travel between databases in batches of this many, each batch one transaction.
constexpr int kBatch = 500;
// A server that does not answer is given up after this many seconds, so the operation goes on.
constexpr int kConnectSeconds = 5;

// The columns of a record, in the order every statement below takes them.
constexpr const char* kColumns =
    "id, utc, local_time, user_name, host_name, tool, port, operation, outcome, failed_step, imei, model, version, "
    "device_id, description, image, changes, message, detail, format, gateway_key";
constexpr const char* kColumnsNoImage =
    "id, utc, local_time, user_name, host_name, tool, port, operation, outcome, failed_step, imei, model, version, "
    "device_id, description, NULL, changes, message, detail, format, gateway_key";

QString utcText(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

// utcText's form back ("2026-03-01T08:00:01.000Z"), without Qt's general
// parser: listing thousands of gateways parses one per row.
QDateTime parseUtc(const QString& text) {
  const auto num = [&text](int at, int n) {
    int v = 0;
    for (int i = at; i < at + n; ++i) {
      const char16_t c = text.at(i).unicode();
      if (c < u'0' || c > u'9') return -1;
      v = v * 10 + (c - u'0');
    }
    return v;
  };
  if (text.size() == 24 && text.at(10) == QLatin1Char('T') && text.at(23) == QLatin1Char('Z')) {
    const QDate d(num(0, 4), num(5, 2), num(8, 2));
    const QTime t(num(11, 2), num(14, 2), num(17, 2), num(20, 3));
    if (d.isValid() && t.isValid()) return QDateTime(d, t, Qt::UTC);
  }
  return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

// Controls named by their component names, when no window tables were handed in.
class NameLabels final : public params::FieldLabels {
 public:
  QString caption(const QString& control, Lang) const override { return control; }
  QString page(const QString&, Lang) const override { return {}; }
  QStringList items(const QString&, Lang) const override { return {}; }
};
const NameLabels kNameLabels;

QString thisUser() {
  const QString env = qEnvironmentVariable("USER");
  if (!env.isEmpty()) return env;
  if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(geteuid());
}

void bindRecord(QSqlQuery& q, const LogRecord& r) {
  q.addBindValue(r.id);
  q.addBindValue(utcText(r.utc));
  q.addBindValue(r.local);
  q.addBindValue(r.user);
  q.addBindValue(r.host);
  q.addBindValue(r.tool);
  q.addBindValue(r.port);
  q.addBindValue(OperationName(r.operation));
  q.addBindValue(OutcomeName(r.outcome));
  q.addBindValue(r.failedStep);
  q.addBindValue(r.imei);
  q.addBindValue(r.model);
  q.addBindValue(r.version);
  q.addBindValue(r.deviceId);
  q.addBindValue(r.description);
  q.addBindValue(r.image.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(r.image));
  q.addBindValue(r.changes);
  q.addBindValue(r.message);
  q.addBindValue(r.detail);
  q.addBindValue(r.format);
  q.addBindValue(r.gatewayKey());
}

LogRecord recordFrom(const QSqlQuery& q) {
  LogRecord r;
  r.id = q.value(0).toString();
  r.utc = parseUtc(q.value(1).toString());
  r.local = q.value(2).toString();
  r.user = q.value(3).toString();
  r.host = q.value(4).toString();
  r.tool = q.value(5).toString();
  r.port = q.value(6).toString();
  r.operation = OperationFromName(q.value(7).toString()).value_or(Operation::Read);
  r.outcome = OutcomeFromName(q.value(8).toString()).value_or(OperationOutcome::Failed);
  r.failedStep = q.value(9).toInt();
  r.imei = q.value(10).toString();
  r.model = q.value(11).toString();
  r.version = q.value(12).toString();
  r.deviceId = q.value(13).isNull() ? -1 : q.value(13).toInt();
  r.description = q.value(14).toString();
  r.image = q.value(15).toByteArray();
  r.imageStored = !r.image.isEmpty();
  r.changes = q.value(16).toString();
  r.message = q.value(17).toString();
  r.detail = q.value(18).toString();
  r.format = q.value(19).toInt();
  return r;
}

QJsonObject recordJson(const LogRecord& r) {
  return {{QStringLiteral("id"), r.id},
          {QStringLiteral("utc"), utcText(r.utc)},
          {QStringLiteral("local"), r.local},
          {QStringLiteral("user"), r.user},
          {QStringLiteral("host"), r.host},
          {QStringLiteral("tool"), r.tool},
          {QStringLiteral("port"), r.port},
          {QStringLiteral("operation"), OperationName(r.operation)},
          {QStringLiteral("outcome"), OutcomeName(r.outcome)},
          {QStringLiteral("failedStep"), r.failedStep},
          {QStringLiteral("imei"), r.imei},
          {QStringLiteral("model"), r.model},
          {QStringLiteral("version"), r.version},
          {QStringLiteral("deviceId"), r.deviceId},
          {QStringLiteral("description"), r.description},
          {QStringLiteral("image"), QString::fromLatin1(r.image.toBase64())},
          {QStringLiteral("changes"), r.changes},
          {QStringLiteral("message"), r.message},
          {QStringLiteral("detail"), r.detail},
          {QStringLiteral("format"), r.format}};
}

// A spooled record back; nothing when the line is no record (a line cut short by a crash).
std::optional<LogRecord> recordFromJson(const QByteArray& line) {
  const QJsonDocument doc = QJsonDocument::fromJson(line);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  LogRecord r;
  r.id = o.value(QStringLiteral("id")).toString();
  r.utc = QDateTime::fromString(o.value(QStringLiteral("utc")).toString(), Qt::ISODateWithMs).toUTC();
  const auto op = OperationFromName(o.value(QStringLiteral("operation")).toString());
  const auto outcome = OutcomeFromName(o.value(QStringLiteral("outcome")).toString());
  r.format = o.value(QStringLiteral("format")).toInt(0);
  if (r.id.isEmpty() || !r.utc.isValid() || r.format < 1) return std::nullopt;
  // A newer tool's record may name operations this one does not know: it is kept, not read.
  if (r.format <= kRecordFormat && (!op || !outcome)) return std::nullopt;
  r.operation = op.value_or(Operation::Read);
  r.outcome = outcome.value_or(OperationOutcome::Failed);
  r.local = o.value(QStringLiteral("local")).toString();
  r.user = o.value(QStringLiteral("user")).toString();
  r.host = o.value(QStringLiteral("host")).toString();
  r.tool = o.value(QStringLiteral("tool")).toString();
  r.port = o.value(QStringLiteral("port")).toString();
  r.failedStep = o.value(QStringLiteral("failedStep")).toInt();
  r.imei = o.value(QStringLiteral("imei")).toString();
  r.model = o.value(QStringLiteral("model")).toString();
  r.version = o.value(QStringLiteral("version")).toString();
  r.deviceId = o.value(QStringLiteral("deviceId")).toInt(-1);
  r.description = o.value(QStringLiteral("description")).toString();
  r.image = QByteArray::fromBase64(o.value(QStringLiteral("image")).toString().toLatin1());
  r.changes = o.value(QStringLiteral("changes")).toString();
  r.message = o.value(QStringLiteral("message")).toString();
  r.detail = o.value(QStringLiteral("detail")).toString();
  return r;
}

std::optional<params::ImageBytes> imageBytes(const QByteArray& bytes) {
  if (bytes.size() != params::kImageSize) return std::nullopt;
  params::ImageBytes out{};
  std::copy(bytes.cbegin(), bytes.cend(), out.begin());
  return out;
}

}  // namespace

// ---- names

QString OperationName(Operation op) { return QString::fromLatin1(kOperationNames[size_t(op)]); }

std::optional<Operation> OperationFromName(const QString& name) {
  for (size_t i = 0; i < kOperationNames.size(); ++i)
    if (name == QLatin1String(kOperationNames[i])) return Operation(i);
  return std::nullopt;
}

QString OutcomeName(OperationOutcome outcome) { return QString::fromLatin1(kOutcomeNames[size_t(outcome)]); }

std::optional<OperationOutcome> OutcomeFromName(const QString& name) {
  for (size_t i = 0; i < kOutcomeNames.size(); ++i)
    if (name == QLatin1String(kOutcomeNames[i])) return OperationOutcome(i);
  return std::nullopt;
}

QString OperationText(Operation op, Lang lang) {
  const Pair& p = kOperationTexts[size_t(op)];
  return pick(lang, p.cn, p.en);
}

QString OutcomeText(OperationOutcome outcome, int failedStep, Lang lang) {
  switch (outcome) {
    case OperationOutcome::Success:
      return pick(lang, "成功", "success");
    case OperationOutcome::Refused:
      return pick(lang, "被拒绝", "refused");
    case OperationOutcome::TimedOut:
      return pick(lang, "超时", "time-out");
    case OperationOutcome::Failed:
      return failedStep > 0 ? pick(lang, "在第 %1 步失败", "failed at step %1").arg(failedStep)
                            : pick(lang, "失败", "failed");
  }
  return {};
}

bool IsServerAddress(const QString& where) {
  // libpq's key=value form; a file name never holds " = " pairs like these.
  static const char* const keys[] = {"host=", "hostaddr=", "dbname=", "service=", "port=", "user="};
  const QString w = where.trimmed();
  for (const char* k : keys)
    if (w.startsWith(QLatin1String(k)) || w.contains(QLatin1Char(' ') + QLatin1String(k))) return true;
  return w.startsWith(QLatin1String("postgresql://")) || w.startsWith(QLatin1String("postgres://"));
}

QString LogRecord::gatewayKey() const { return imei.isEmpty() ? QStringLiteral("unidentified:") + id : imei; }

// ---- opening

GatewayLog::GatewayLog(const params::FieldLabels* labels, Lang lang)
    : user(thisUser()),
      host(QSysInfo::machineHostName()),
      labels_(labels ? labels : &kNameLabels),
      lang_(lang),
      connection_(QStringLiteral("gatelog-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      spool_(defaultSpoolPath()) {}

GatewayLog::~GatewayLog() { close(); }

QString GatewayLog::defaultPath() { return QDir(UserDataFolder()).filePath(QStringLiteral("gatelog.sqlite")); }
QString GatewayLog::defaultSpoolPath() {
  return QDir(UserDataFolder()).filePath(QStringLiteral("gatelog-unsaved.jsonl"));
}

QString GatewayLog::in(const char* chinese, const char* english) const { return pick(lang_, chinese, english); }

bool GatewayLog::isOpen() const { return open_; }

void GatewayLog::close() {
  if (!QSqlDatabase::contains(connection_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
  open_ = false;
}

bool GatewayLog::open(const QString& whereGiven) {
  close();
  error_.clear();
  server_ = IsServerAddress(whereGiven);
  where_ = whereGiven.isEmpty() ? defaultPath() : whereGiven;
  QSqlDatabase db;
  if (server_) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
      error_ = in("没有 PostgreSQL 驱动 (请安装 libqt6sql6-psql)", "no PostgreSQL driver (install libqt6sql6-psql)");
      return false;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    // The whole libpq string goes through as it is: the password comes from
    // ~/.pgpass or the service file, never from the tool.
    QString options = whereGiven.trimmed();
    if (!options.contains(QLatin1String("connect_timeout=")))
      options += QStringLiteral(" connect_timeout=%1").arg(kConnectSeconds);
    db.setConnectOptions(options);
  } else {
    const QFileInfo file(where_);
    if (!QDir().mkpath(file.absolutePath())) {
      error_ = in("无法创建文件夹 %1", "cannot make the folder %1").arg(file.absolutePath());
      return false;
    }
    if (!file.exists()) {
      // Made by us first, so that the records are its owner's alone from the start.
      QFile f(where_);
      if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
          !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error_ = in("无法创建网关日志 %1: %2", "cannot make the gateway log %1: %2").arg(where_, f.errorString());
        return false;
      }
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(where_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs_));
  }
  if (!db.open()) {
    error_ = in("无法打开网关日志 %1: %2", "cannot open the gateway log %1: %2")
                 .arg(server_ ? where_ : QDir::toNativeSeparators(where_), db.lastError().text());
    db = QSqlDatabase();
    close();
    return false;
  }
  open_ = true;
  // Two programs opening a fresh log at once both try to make the tables; the
  // one that loses finds them made when it looks again.
  if (!createOrMigrate() && !createOrMigrate()) {
    db = QSqlDatabase();
    close();
    return false;
  }
  if (!server_) {
    // Many readers beside one writer, and a record costs no wait for the disk
    // on each commit; a crash of the program loses nothing committed.
    QSqlQuery pragma(db);
    (void)pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    (void)pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  }
  if (QFile::exists(spool_)) drainSpool();
  return true;
}

int GatewayLog::schemaVersion() const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()) return 0;
  return q.value(0).toInt();
}

bool GatewayLog::createOrMigrate() {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  const QString blob = server_ ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
  QSqlQuery q(db);
  const auto fail = [&](const QSqlError& e) {
    error_ = in("网关日志 %1 无法使用: %2", "the gateway log %1 cannot be used: %2").arg(where_, e.text());
    db.rollback();
    return false;
  };
  // A damaged file fails here already, before anything is written.
  if (!q.exec(QStringLiteral("SELECT 1"))) return fail(q.lastError());
  const QStringList tables = db.tables();
  if (!server_) {
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok")) {
      error_ = in("网关日志 %1 已损坏: %2", "the gateway log %1 is damaged: %2")
                   .arg(where_, check.lastError().isValid() ? check.lastError().text() : check.value(0).toString());
      return false;
    }
  }
  int version = 0;
  if (tables.contains(QStringLiteral("schema_version"))) {
    version = schemaVersion();
    if (version > kSchemaVersion) {
      error_ = in("网关日志 %1 来自更新版本的工具 (结构版本 %2, 本工具只认识到 %3): 未作任何改动",
                  "the gateway log %1 was made by a newer tool (schema %2, this tool knows up to %3): nothing was "
                  "changed")
                   .arg(where_)
                   .arg(version)
                   .arg(kSchemaVersion);
      return false;
    }
    if (version == kSchemaVersion) return true;
  }
  if (!db.transaction()) return fail(db.lastError());
  const auto run = [&](const QString& sql) { return q.exec(sql); };
  if (version == 0) {
    // The first schema, as the first tool made it; the steps below bring it up to date.
    const QStringList first{
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE records (id TEXT PRIMARY KEY, utc TEXT NOT NULL, local_time TEXT NOT NULL, "
                       "user_name TEXT, host_name TEXT, tool TEXT, port TEXT, operation TEXT NOT NULL, "
                       "outcome TEXT NOT NULL, failed_step INTEGER, imei TEXT, model TEXT, version TEXT, "
                       "device_id INTEGER, description TEXT, image %1, changes TEXT)")
            .arg(blob),
        QStringLiteral("INSERT INTO schema_version (version) VALUES (1)")};
    for (const QString& s : first)
      if (!run(s)) return fail(q.lastError());
    version = 1;
  }
  if (version == 1) {
    const QStringList second{
        QStringLiteral("ALTER TABLE records ADD COLUMN message TEXT"),
        QStringLiteral("ALTER TABLE records ADD COLUMN detail TEXT"),
        QStringLiteral("ALTER TABLE records ADD COLUMN format INTEGER NOT NULL DEFAULT 1"),
        QStringLiteral("ALTER TABLE records ADD COLUMN gateway_key TEXT"),
        QStringLiteral("UPDATE records SET gateway_key = CASE WHEN imei IS NULL OR imei = '' "
                       "THEN 'unidentified:' || id ELSE imei END"),
        QStringLiteral("CREATE INDEX records_by_gateway ON records (gateway_key, utc)"),
        // One row per gateway from its latest record, so that listing
        // thousands of gateways does not walk every record.
        QStringLiteral("CREATE TABLE gateways (gateway_key TEXT PRIMARY KEY, imei TEXT, model TEXT, version TEXT, "
                       "device_id INTEGER, description TEXT, port TEXT, last_utc TEXT NOT NULL, "
                       "last_operation TEXT, last_outcome TEXT, records INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO gateways SELECT r.gateway_key, r.imei, r.model, r.version, r.device_id, "
                       "r.description, r.port, r.utc, r.operation, r.outcome, c.n FROM records r JOIN "
                       "(SELECT gateway_key, MAX(utc) AS last, COUNT(*) AS n FROM records GROUP BY gateway_key) c "
                       "ON r.gateway_key = c.gateway_key AND r.utc = c.last "
                       "WHERE r.id = (SELECT MAX(id) FROM records x WHERE x.gateway_key = c.gateway_key "
                       "AND x.utc = c.last)"),
        QStringLiteral("CREATE INDEX gateways_by_time ON gateways (last_utc)"),
        // Which records went to which server, so a push sends only the new ones.
        QStringLiteral("CREATE TABLE pushed (server TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (server, id))"),
        QStringLiteral("UPDATE schema_version SET version = 2")};
    for (const QString& s : second)
      if (!run(s)) return fail(q.lastError());
    // Append only: a record once kept is never changed or removed.
    const QStringList guards =
        server_ ? QStringList{QStringLiteral("CREATE FUNCTION records_append_only() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'records are append-only'; END $$ LANGUAGE plpgsql"),
                              QStringLiteral("CREATE TRIGGER records_append_only BEFORE UPDATE OR DELETE ON records "
                                             "FOR EACH ROW EXECUTE FUNCTION records_append_only()")}
                : QStringList{QStringLiteral("CREATE TRIGGER records_no_update BEFORE UPDATE ON records "
                                             "BEGIN SELECT RAISE(ABORT, 'records are append-only'); END"),
                              QStringLiteral("CREATE TRIGGER records_no_delete BEFORE DELETE ON records "
                                             "BEGIN SELECT RAISE(ABORT, 'records are append-only'); END")};
    for (const QString& s : guards)
      if (!run(s)) return fail(q.lastError());
    version = 2;
  }
  if (!db.commit()) return fail(db.lastError());
  return true;
}

// ---- recording

LogRecord GatewayLog::makeRecord(const OperationReport& report) const {
  LogRecord r;
  r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QDateTime at = now ? now() : QDateTime::currentDateTime();
  r.utc = at.toUTC();
  r.local = at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
  r.user = user;
  r.host = host;
  r.tool = QStringLiteral("gx90config " GX_VERSION);
  r.port = report.port;
  r.operation = report.operation;
  r.outcome = report.outcome;
  r.failedStep = report.outcome == OperationOutcome::Failed ? report.failedStep : 0;
  r.message = report.message;
  r.detail = report.detail;
  r.imei = report.identity.imei;
  r.model = report.identity.model;
  r.version = report.identity.version;
  if (const auto image = imageBytes(report.image)) {
    r.image = report.image;
    r.deviceId = params::DeviceIdOf(*image);
    // Gateway Device Description: 60 bytes at 34, zero-padded code page 936.
    r.description = params::UnpackTextZ(params::ConstBuffer(image->data() + 34, 60), 59);
    if (const auto before = imageBytes(report.previous))
      r.changes = QString::fromUtf8(
          QJsonDocument(params::ChangesJson(params::DiffImages(*before, *image, *labels_, Lang::English)))
              .toJson(QJsonDocument::Compact));
  }
  return r;
}

void GatewayLog::record(const OperationReport& report) {
  const LogRecord r = makeRecord(report);
  const QString why = open_ ? QString() : error_;
  if (open_ && append(r)) {
    warning_.clear();
    // The file is free again: what waited in the spool while it was not goes in now, not at the next start.
    // A spool that holds only what this tool cannot take (a newer tool's records) is not read again each time.
    if (const QFileInfo spooled(spool_); spooled.exists() && spooled.size() != keptInSpool_) drainSpool();
    return;
  }
  const QString reason = open_ ? error_ : why;
  if (spool(r))
    warning_ = in("网关日志不可用 (%1): 本次操作已记录在本机 %2, 下次打开日志时存入",
                  "the gateway log is unavailable (%1): this operation was recorded locally in %2 and goes in the "
                  "next time the log opens")
                   .arg(reason, QDir::toNativeSeparators(spool_));
  else
    warning_ = in("网关日志不可用 (%1), 本机也无法记录 (%2): 本次操作没有记录",
                  "the gateway log is unavailable (%1) and nothing could be recorded locally (%2): this operation "
                  "is not in the log")
                   .arg(reason, QDir::toNativeSeparators(spool_));
}

bool GatewayLog::spool(const LogRecord& r) {
  QDir().mkpath(QFileInfo(spool_).absolutePath());
  QFile f(spool_);
  const bool fresh = !f.exists();
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  if (fresh) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // One write of one whole line: a line cut short by a crash is passed over, never taken for a record.
  const QByteArray line = QJsonDocument(recordJson(r)).toJson(QJsonDocument::Compact) + '\n';
  return f.write(line) == line.size() && f.flush();
}

int GatewayLog::drainSpool() {
  QFile f(spool_);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  QByteArray kept;  // lines not taken in: newer tools' records, or all of them when the database refuses
  int taken = 0;
  bool refused = false;
  for (const QByteArray& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    const std::optional<LogRecord> r = recordFromJson(line);
    if (!r) continue;  // cut short: no record
    if (refused || r->format > kRecordFormat || !append(*r)) {
      refused = refused || r->format <= kRecordFormat;
      kept += line + '\n';
      continue;
    }
    ++taken;
  }
  // Only what this tool cannot take is passed over later; records the
  // database refused this time are tried again with the next record.
  keptInSpool_ = refused || kept.isEmpty() ? -1 : kept.size();
  if (kept.isEmpty())
    QFile::remove(spool_);
  else if (const QString why = writeFileAtomically(spool_, kept); !why.isEmpty())
    error_ = why;
  return refused ? -1 : taken;
}

bool GatewayLog::append(const LogRecord& r) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!open_ || !db.isOpen()) {
    error_ = in("网关日志未打开", "the gateway log is not open");
    return false;
  }
  if (r.format > kRecordFormat) {
    error_ = in("记录 %1 来自更新版本的工具 (格式 %2)", "record %1 comes from a newer tool (form %2)")
                 .arg(r.id)
                 .arg(r.format);
    return false;
  }
  if (!db.transaction()) {
    error_ = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  bool ok = q.prepare(QStringLiteral("INSERT INTO records (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING")
                          .arg(QLatin1String(kColumns)));
  if (ok) {
    bindRecord(q, r);
    ok = q.exec();
  }
  if (!ok)
    error_ = q.lastError().text();
  else if (q.numRowsAffected() > 0)
    ok = noteGateway(db, r);
  if (!ok || !db.commit()) {
    if (ok) error_ = db.lastError().text();
    db.rollback();
    return false;
  }
  return true;
}

bool GatewayLog::noteGateway(QSqlDatabase& db, const LogRecord& r) {
  // The gateway's row: counted once per record, its details from the latest.
  QSqlQuery g(db);
  g.prepare(
      QStringLiteral("INSERT INTO gateways (gateway_key, imei, model, version, device_id, description, port, last_utc, "
                     "last_operation, last_outcome, records) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) "
                     "ON CONFLICT (gateway_key) DO UPDATE SET records = gateways.records + 1"));
  const QString key = r.gatewayKey();
  const QString utc = utcText(r.utc);
  for (const QVariant& v : {QVariant(key), QVariant(r.imei), QVariant(r.model), QVariant(r.version),
                            QVariant(r.deviceId), QVariant(r.description), QVariant(r.port), QVariant(utc),
                            QVariant(OperationName(r.operation)), QVariant(OutcomeName(r.outcome))})
    g.addBindValue(v);
  if (!g.exec()) {
    error_ = g.lastError().text();
    return false;
  }
  // A record without an image leaves the device ID and description the gateway had.
  QSqlQuery u(db);
  u.prepare(QStringLiteral(
      "UPDATE gateways SET model = ?, version = ?, port = ?, last_utc = ?, last_operation = ?, "
      "last_outcome = ?, device_id = CASE WHEN ? >= 0 THEN ? ELSE device_id END, "
      "description = CASE WHEN ? >= 0 THEN ? ELSE description END WHERE gateway_key = ? AND last_utc <= ?"));
  for (const QVariant& v :
       {QVariant(r.model), QVariant(r.version), QVariant(r.port), QVariant(utc), QVariant(OperationName(r.operation)),
        QVariant(OutcomeName(r.outcome)), QVariant(r.deviceId), QVariant(r.deviceId), QVariant(r.deviceId),
        QVariant(r.description), QVariant(key), QVariant(utc)})
    u.addBindValue(v);
  if (!u.exec()) {
    error_ = u.lastError().text();
    return false;
  }
  return true;
}

// ---- reading

QList<GatewaySummary> GatewayLog::gateways(const QString& search, int limit) const {
  QList<GatewaySummary> out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.setForwardOnly(true);
  QString sql = QStringLiteral(
      "SELECT gateway_key, imei, model, version, device_id, description, port, last_utc, last_operation, "
      "last_outcome, records FROM gateways");
  const QString s = search.trimmed().toLower();
  if (!s.isEmpty())
    sql += QStringLiteral(" WHERE lower(imei) LIKE ? OR CAST(device_id AS TEXT) = ? OR lower(description) LIKE ?");
  sql += QStringLiteral(" ORDER BY last_utc DESC, gateway_key");
  if (limit >= 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
  q.prepare(sql);
  if (!s.isEmpty()) {
    const QString like = QLatin1Char('%') + s + QLatin1Char('%');
    q.addBindValue(like);
    q.addBindValue(s);
    q.addBindValue(like);
  }
  if (!q.exec()) return out;
  while (q.next()) {
    GatewaySummary g;
    g.key = q.value(0).toString();
    g.imei = q.value(1).toString();
    g.model = q.value(2).toString();
    g.version = q.value(3).toString();
    g.deviceId = q.value(4).isNull() ? -1 : q.value(4).toInt();
    g.description = q.value(5).toString();
    g.port = q.value(6).toString();
    g.lastSeen = parseUtc(q.value(7).toString());
    g.lastOperation = OperationFromName(q.value(8).toString()).value_or(Operation::Read);
    g.lastOutcome = OutcomeFromName(q.value(9).toString()).value_or(OperationOutcome::Failed);
    g.records = q.value(10).toInt();
    out.push_back(g);
  }
  return out;
}

QList<LogRecord> GatewayLog::timeline(const QString& gatewayKey) const {
  QList<LogRecord> out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT %1, image IS NOT NULL FROM records WHERE gateway_key = ? ORDER BY utc, id")
                .arg(QLatin1String(kColumnsNoImage)));
  q.addBindValue(gatewayKey);
  if (!q.exec()) return out;
  while (q.next()) {
    LogRecord r = recordFrom(q);
    // The image stays in the database until asked for.
    r.imageStored = q.value(21).toBool();
    out.push_back(r);
  }
  return out;
}

std::optional<LogRecord> GatewayLog::find(const QString& id) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  const QString key = id.trimmed().toLower();
  if (key.isEmpty()) return std::nullopt;
  // A short text names a record only whole, and so does a whole UUID (found
  // by the key); from 8 characters on, a prefix will do.
  const bool whole = key.size() < 8 || key.size() == 36;
  q.prepare(QStringLiteral("SELECT %1 FROM records WHERE id %2 ORDER BY id LIMIT 2")
                .arg(QLatin1String(kColumns), whole ? QStringLiteral("= ?") : QStringLiteral("LIKE ?")));
  q.addBindValue(whole ? key : key + QLatin1Char('%'));
  if (!q.exec() || !q.next()) return std::nullopt;
  LogRecord r = recordFrom(q);
  if (r.id != key && q.next()) return std::nullopt;  // the prefix names two
  return r;
}

std::optional<QByteArray> GatewayLog::image(const QString& id) const {
  const std::optional<LogRecord> r = find(id);
  if (!r || r->image.isEmpty()) return std::nullopt;
  return r->image;
}

std::optional<QList<params::FieldChange>> GatewayLog::diffTo(const QString& a, const params::ImageBytes& b,
                                                             Lang lang) const {
  const std::optional<QByteArray> image = this->image(a);
  const std::optional<params::ImageBytes> bytes = image ? imageBytes(*image) : std::nullopt;
  if (!bytes) return std::nullopt;
  return params::DiffImages(*bytes, b, *labels_, lang);
}

std::optional<QList<params::FieldChange>> GatewayLog::diff(const QString& a, const QString& b, Lang lang) const {
  const std::optional<QByteArray> image = this->image(b);
  const std::optional<params::ImageBytes> bytes = image ? imageBytes(*image) : std::nullopt;
  if (!bytes) return std::nullopt;
  return diffTo(a, *bytes, lang);
}

int GatewayLog::count() const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM records")) || !q.next()) return -1;
  return q.value(0).toInt();
}

int GatewayLog::unpushed(const QString& server) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // A newer tool's records are never pushed by this one: they do not wait.
  q.prepare(
      QStringLiteral("SELECT COUNT(*) FROM records r WHERE r.format <= ? AND NOT EXISTS (SELECT 1 FROM pushed p "
                     "WHERE p.server = ? AND p.id = r.id)"));
  q.addBindValue(kRecordFormat);
  q.addBindValue(server);
  if (!q.exec() || !q.next()) return -1;
  return q.value(0).toInt();
}

// ---- pushing

PushResult GatewayLog::push(GatewayLog& server, int limit) {
  PushResult result;
  if (!open_ || !server.isOpen()) {
    result.error = !open_ ? error_ : server.error();
    return result;
  }
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlDatabase remote = QSqlDatabase::database(server.connection_, false);
  const QString target = server.where();
  QSet<QString> passedOver;  // newer tools' records, kept here
  for (;;) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM records r WHERE NOT EXISTS (SELECT 1 FROM pushed p WHERE p.server = ? "
                             "AND p.id = r.id) ORDER BY utc, id LIMIT %2")
                  .arg(QLatin1String(kColumns))
                  .arg(kBatch + passedOver.size()));
    q.addBindValue(target);
    if (!q.exec()) {
      result.error = q.lastError().text();
      return result;
    }
    QList<LogRecord> batch;
    while (q.next()) {
      LogRecord r = recordFrom(q);
      if (passedOver.contains(r.id)) continue;
      if (r.format > kRecordFormat) {
        passedOver.insert(r.id);
        ++result.skipped;
        continue;
      }
      batch.push_back(r);
    }
    q.finish();
    if (batch.isEmpty()) break;
    // One transaction per batch on the server; a batch cut short is sent again whole next time,
    // and what the server already has it keeps as it is.
    int sent = 0;
    bool done = false;
    QString why;  // the first reason the batch did not go: a later attempt on a lost connection has none to give
    const auto note = [&why](const QString& text) {
      if (why.isEmpty()) why = text.trimmed();
    };
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
      sent = 0;
      if (!remote.transaction()) {
        note(remote.lastError().text());  // the connection is gone: trying again is no use
        break;
      }
      bool ok = true;
      for (const LogRecord& r : batch) {
        // append() opens its own transaction; here the batch is the transaction.
        QSqlQuery ins(remote);
        const bool prepared = ins.prepare(
            QStringLiteral("INSERT INTO records (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING")
                .arg(QLatin1String(kColumns)));
        if (prepared) bindRecord(ins, r);
        if (!prepared || !ins.exec()) {
          ok = false;
          note(ins.lastError().text());
          break;
        }
        if (ins.numRowsAffected() > 0) {
          ++sent;
          if (!server.noteGateway(remote, r)) {
            ok = false;
            note(server.error_);
            break;
          }
        }
      }
      if (ok && remote.commit()) {
        done = true;
      } else {
        note(remote.lastError().text());
        remote.rollback();
      }
    }
    if (!done) {
      if (why.isEmpty()) why = in("与服务器的连接中断", "the connection to the server was lost");
      result.error = in("推送到 %1 中断: %2; 已推送的记录保留, 再次推送时继续",
                        "the push to %1 stopped: %2; what was sent stays sent, and pushing again goes on from there")
                         .arg(target, why);
      return result;
    }
    result.sent += sent;
    result.already += int(batch.size()) - sent;
    // Noted here only after the server has them; a push cut short in between sends them again, and the server
    // takes each once.
    if (!db.transaction()) {
      result.error = db.lastError().text();
      return result;
    }
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("INSERT INTO pushed (server, id) VALUES (?, ?) ON CONFLICT DO NOTHING"));
    for (const LogRecord& r : batch) {
      mark.addBindValue(target);
      mark.addBindValue(r.id);
      if (!mark.exec()) break;
    }
    if (!db.commit()) db.rollback();
    if (limit >= 0 && result.sent + result.already >= limit) {
      result.more = true;
      break;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace gx::gatelog

#pragma once
// The gateway log: every gateway the tool touched, what was done to it, when,
// by whom and with which image. One SQLite file per user by default (readable
// by its owner only); for a team, a PostgreSQL server named in libpq's form
// ("host=… dbname=…", credentials from ~/.pgpass or the service file, never
// stored by the tool). A station records locally and pushes to the server.
//
//   gatelog::GatewayLog log(&labels);             // labels: ui::windowFieldLabels()
//   if (!log.open()) show(log.error());           // the default file; open(QString) for another
//   log.record(report);                           // from the operations, through OperationRecorder
//   for (const GatewaySummary& g : log.gateways(QStringLiteral("8613"))) ...
//   const QList<LogRecord> t = log.timeline(g.key);  // oldest first, images left out
//   const auto changes = log.diff(t[0].id, t[1].id, Lang::English);
//   GatewayLog server; server.open(QStringLiteral("host=logs dbname=gx90"));
//   const PushResult p = log.push(server);
//
// Records are append-only and carry a UUID; the device password is never in
// one. A record that cannot reach its database (damaged or locked file, a
// server gone) is kept in a local spool file and taken in on the next open.
//
// One GatewayLog per thread: Qt's SQL connections belong to the thread that
// opened them.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "base/captionset.h"
#include "engine/operationrecorder.h"
#include "params/safewrite.h"

class QSqlDatabase;

namespace gx::gatelog {

// The schema this tool writes; older ones migrate forward on open, newer ones are refused.
inline constexpr int kSchemaVersion = 2;
// The form of one record; a record of a higher form came from a newer tool.
inline constexpr int kRecordFormat = 1;

// One operation on one gateway, as stored.
struct LogRecord {
  QString id;     // UUID, without braces
  QDateTime utc;  // when it ended, UTC (milliseconds)
  QString local;  // the same moment on the station's clock, ISO 8601 with its offset
  QString user;   // the computer's user name
  QString host;   // the computer's host name
  QString tool;   // the tool's name and version
  QString port;
  Operation operation = Operation::Read;
  OperationOutcome outcome = OperationOutcome::Success;
  int failedStep = 0;
  QString message;
  QString detail;
  QString imei;  // empty: the gateway gave none (unidentified)
  QString model;
  QString version;
  int deviceId = -1;         // from the image; -1 without one
  QString description;       // from the image
  QByteArray image;          // 1132 bytes, or empty; timeline() leaves it out (image() has it)
  bool imageStored = false;  // the database holds an image for the record, whether loaded or not
  // The changed controls against the image the gateway held before (writes),
  // as a JSON array of {field, page, caption, before, after} in English.
  QString changes;
  int format = kRecordFormat;
  // Which gateway the record belongs to: its IMEI, or for an unidentified
  // gateway "unidentified:" and the record's own id, so it never merges with another.
  [[nodiscard]] QString gatewayKey() const;
  [[nodiscard]] bool hasImage() const { return imageStored || !image.isEmpty(); }
};

// A gateway as the log knows it: from its latest record.
struct GatewaySummary {
  QString key;  // LogRecord::gatewayKey()
  QString imei;
  QString model;
  QString version;
  int deviceId = -1;
  QString description;
  QString port;
  QDateTime lastSeen;  // UTC
  Operation lastOperation = Operation::Read;
  OperationOutcome lastOutcome = OperationOutcome::Success;
  int records = 0;
};

struct PushResult {
  bool ok = false;
  int sent = 0;       // records the server did not have
  int already = 0;    // records it had already (pushed before, or by another station)
  int skipped = 0;    // records of a newer tool than the server's schema knows: kept here
  bool more = false;  // the limit was reached: records still wait to be sent
  QString error;      // why the push stopped; what was sent before stays sent
};

// The stored name of an operation and an outcome ("read", "failed"), and back.
[[nodiscard]] QString OperationName(Operation op);
[[nodiscard]] std::optional<Operation> OperationFromName(const QString& name);
[[nodiscard]] QString OutcomeName(OperationOutcome outcome);
[[nodiscard]] std::optional<OperationOutcome> OutcomeFromName(const QString& name);
// An operation and an outcome as the user reads them ("failed at step 3").
[[nodiscard]] QString OperationText(Operation op, Lang lang);
[[nodiscard]] QString OutcomeText(OperationOutcome outcome, int failedStep, Lang lang);

// Whether where names a PostgreSQL server (libpq's key=value form) rather than a file.
[[nodiscard]] bool IsServerAddress(const QString& where);

class GatewayLog final : public OperationRecorder {
 public:
  // labels name the changed controls of a write and the rows of diff();
  // without them, controls are named by their component names.
  explicit GatewayLog(const params::FieldLabels* labels = nullptr, Lang lang = Lang::English);
  ~GatewayLog() override;
  GatewayLog(const GatewayLog&) = delete;
  GatewayLog& operator=(const GatewayLog&) = delete;

  // The default file: gatelog.sqlite in the per-user data folder.
  [[nodiscard]] static QString defaultPath();
  // Where records go that could not reach the database: beside the default file.
  [[nodiscard]] static QString defaultSpoolPath();

  // Opens (creating the file, mode 0600, or the tables on a server) and
  // migrates an older schema forward. An empty where is the default file.
  // false, with error(), when the file is damaged or locked, the server
  // cannot be reached, or the schema is newer than this tool's: then nothing
  // was changed, and record() still keeps its reports in the spool.
  [[nodiscard]] bool open(const QString& where = {});
  void close();
  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] bool isServer() const { return server_; }
  [[nodiscard]] QString where() const { return where_; }
  [[nodiscard]] QString error() const { return error_; }
  // The schema version the open database holds.
  [[nodiscard]] int schemaVersion() const;

  // The spool for records that cannot reach the database; the default spool unless set before open.
  void setSpoolPath(const QString& path) { spool_ = path; }
  [[nodiscard]] QString spoolPath() const { return spool_; }
  // How long a record waits for another program's hold on the file before it goes to the spool; set before open.
  void setLockWait(int ms) { lockWaitMs_ = ms; }
  // Now, for the records' time; the system clock unless set (tests, scenarios: the virtual clock).
  std::function<QDateTime()> now;
  // The user and host name the records carry; this computer's unless set.
  QString user;
  QString host;

  // OperationRecorder: builds the record and appends it; once one goes in,
  // what the spool held (from a moment the file was locked) goes in after it.
  void record(const OperationReport& report) override;
  [[nodiscard]] QString warning() const override { return warning_; }
  // The record a report makes: a fresh id, the time, this computer and tool, the image's device ID and description.
  [[nodiscard]] LogRecord makeRecord(const OperationReport& report) const;
  // Appends one record (its id new); false, with error(), when it could not
  // be stored. A record already there (same id) is left as it is and counts as stored.
  [[nodiscard]] bool append(const LogRecord& r);
  // Takes in what the spool holds; the spool file goes once all of it is stored.
  // The number taken in; -1 (error()) when the database refused.
  int drainSpool();

  // The known gateways, latest first; search matches IMEI, device ID and description (letter case ignored).
  [[nodiscard]] QList<GatewaySummary> gateways(const QString& search = {}, int limit = -1) const;
  // One gateway's records, oldest first, images left out.
  [[nodiscard]] QList<LogRecord> timeline(const QString& gatewayKey) const;
  // One record, image included; nothing when there is none of that id (a unique prefix of 8 or more characters will
  // do).
  [[nodiscard]] std::optional<LogRecord> find(const QString& id) const;
  [[nodiscard]] std::optional<QByteArray> image(const QString& id) const;
  // The changes from image a to image b (records by id) as the safe write's
  // table shows them; false with error() when either has no image.
  [[nodiscard]] std::optional<QList<params::FieldChange>> diff(const QString& a, const QString& b, Lang lang) const;
  // The same from a record's image to any other image (the pages now).
  [[nodiscard]] std::optional<QList<params::FieldChange>> diffTo(const QString& a, const params::ImageBytes& b,
                                                                 Lang lang) const;

  // Sends every record the server lacks, each once, in transactions of many;
  // a push repeated or from many stations at once neither loses nor doubles one.
  // limit >= 0 stops after the batch that reaches that many records (more says so).
  [[nodiscard]] PushResult push(GatewayLog& server, int limit = -1);

  // Records stored, all gateways.
  [[nodiscard]] int count() const;
  // Records not yet pushed to server (as push() names it: the server's where()); -1 when the log cannot say.
  [[nodiscard]] int unpushed(const QString& server) const;

 private:
  [[nodiscard]] bool spool(const LogRecord& r);
  [[nodiscard]] bool createOrMigrate();
  // Counts the new record r on its gateway's row, inside the caller's transaction.
  [[nodiscard]] bool noteGateway(QSqlDatabase& db, const LogRecord& r);
  [[nodiscard]] QString in(const char* chinese, const char* english) const;

  const params::FieldLabels* labels_;
  Lang lang_;
  QString connection_;
  QString where_;
  QString error_;
  QString warning_;
  QString spool_;
  int lockWaitMs_ = 3000;
  qint64 keptInSpool_ = -1;  // the spool's size when a drain last left only records it cannot take
  bool server_ = false;
  bool open_ = false;
};

}  // namespace gx::gatelog

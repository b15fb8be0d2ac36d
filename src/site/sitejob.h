#pragma once
// A whole installation against the gateway on the port: a site read, a
// comparison with a site and a site write, each a sequence of the engine's
// own transfers run one after the other on the clock, with one progress over
// the whole. The boxes the transfers show are held back and judged step by
// step; the job reports once, at its end. The window's site page and the
// command line run the same sequences.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>

#include "base/helddialogs.h"
#include "engine/operationrecorder.h"
#include "params/safewrite.h"
#include "site/sitediff.h"
#include "site/sitefile.h"

namespace gx {
class CommForm;
class Timer;
}  // namespace gx

namespace gx::site {

struct JobOutcome {
  bool ok = false;
  QString message;   // one line in the job's language
  QJsonObject data;  // what the job found, for --json
  Site site;         // a read: what was read; a write: what was read back
  Site held;         // a comparison or a write: what the gateway held before
  // A comparison: from the gateway to the site; a write: the changes it made.
  QList<SiteDifference> differences;
  QList<SiteDifference> mismatches;  // a write: what the read-back still holds otherwise
  bool nothingWritten = true;        // a write: no byte was sent
};

struct JobProgress {
  QString text;   // one line in the job's language, the count included
  int done = -1;  // blocks done so far; -1 for a step, which has no count
  int total = 0;
  [[nodiscard]] bool counting() const { return done >= 0; }
};

// The blocks of a site read: the image, two per KX-TH record, one per KX-RS
// setting; with the clock and the current values two more.
[[nodiscard]] int SiteBlocks(bool withValues);

class SiteJob {
 public:
  SiteJob(CommForm& comm, HeldDialogs& dialogs, const params::FieldLabels& labels);
  ~SiteJob();
  SiteJob(const SiteJob&) = delete;
  SiteJob& operator=(const SiteJob&) = delete;

  // Told of each step, and of the count at least once a second on the clock.
  std::function<void(const JobProgress&)> progress;
  // Asked before anything is written; null refuses.
  std::function<bool(const QString&)> confirm;
  // The engine's own texts (status panes, boxes) in the job's language; null: as they are.
  std::function<QString(const QString&)> engineText;
  // The gateway log: the whole site is kept before a write, and each part written is recorded.
  OperationRecorder* recorder = nullptr;
  QString port;  // as the log names it
  std::function<void(const JobOutcome&)> finished;

  // Everything a site file holds: identity, settings, clock, terminals and their current values.
  void read(const QString& name);
  // The gateway against `wanted`: ok when it holds what the site says.
  void compare(const Site& wanted, const QString& origin);
  // Makes the gateway hold `wanted`: one change list and question (and one
  // more when the site is another gateway's), the whole site kept in the log,
  // only what differs written, then read back and compared. origin names the
  // site in texts (its file).
  void write(const Site& wanted, const QString& origin);
  [[nodiscard]] bool running() const { return running_; }

 private:
  using Then = std::function<void(const JobOutcome&)>;
  static const QString kAnyBox;

  [[nodiscard]] QString tr(const char* chinese, const char* english) const;
  [[nodiscard]] QString engine(const QString& text) const;
  void step(const QString& text) const;
  void begin();
  void end(JobOutcome outcome);
  // Starts a transfer and, once nothing waits for an answer and busy() is
  // over or a message came (or limitMs passed), runs then.
  void exchange(const std::function<void()>& start, std::function<bool()> busy, int limitMs, std::function<void()> then,
                std::function<void()> onWait = {});
  void poll();
  [[nodiscard]] JobOutcome judge(const QString& success, const QString& what) const;
  [[nodiscard]] QString stoppedText() const;

  void identify(Then then);
  void readSettings(params::ImageBytes* into, Then then);
  void readClock(Then then);
  // Every part of a site from the gateway into *into; then gets the first failure or ok.
  void readSite(Site* into, bool withValues, int start, int total, Then then);
  void readSerial(Site* into, int number, int base, Then then);
  void counted(int blocks, bool force = false);
  void writeGateway(Then then);
  void writeTerminals(QList<int> kxth, QList<int> kxrs, Then then);
  void readBack();
  [[nodiscard]] JobOutcome failed(const QString& message);
  void record(Operation op, const JobOutcome& o, const params::ImageBytes* image, const QString& detail) const;

  CommForm& comm_;
  HeldDialogs& dialogs_;
  const params::FieldLabels& labels_;
  std::unique_ptr<Timer> poll_;
  std::unique_ptr<params::SafeWriter> writer_;
  bool running_ = false;
  bool heldBefore_ = false;

  // The transfer waited for.
  struct Pending {
    std::function<bool()> busy;
    std::function<void()> then;
    std::function<void()> onWait;
    qint64 untilMs = 0;
  } pending_;
  size_t mark_ = 0;  // messages before the current step

  // The count.
  int done_ = 0, total_ = 0;
  qint64 toldMs_ = -1;

  // The sites of the run.
  Site held_, wanted_, back_;
  QString origin_;
  JobOutcome result_;
  GatewayIdentity id_;
};

}  // namespace gx::site

#pragma once
// One gateway's job: the engine over the window's fields held in memory,
// dialogs that answer for themselves, and the clock and serial line handed
// in. Each command runs the same workflow the window's button runs and
// waits for its end; the outcome says what happened in one line.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/captionset.h"
#include "cli/clidialogs.h"
#include "cli/tablefields.h"
#include "engine/operationrecorder.h"
#include "params/image.h"

namespace gx {
class Clock;
class SerialLine;
class CommForm;
class txmlc;
class CsvExport;
namespace gatelog {
class GatewayLog;
}
namespace site {
struct Site;
struct JobOutcome;
class SiteJob;
}  // namespace site
}  // namespace gx

namespace gx::cli {

struct Outcome {
  bool ok = false;
  QString message;   // one line
  QJsonObject data;  // what the command found, for --json
};

// A step of a command as it begins, or how far a long read has come.
struct Progress {
  QString text;   // one line in the run's language, the count included
  int done = -1;  // blocks read so far; -1 for a step, which has no count
  int total = 0;
  [[nodiscard]] bool counting() const { return done >= 0; }
};

class Session {
 public:
  // Runs the event loop (or moves virtual time) until done() holds or
  // limitMs have passed; returns done().
  using Wait = std::function<bool(const std::function<bool()>& done, int limitMs)>;

  Session(Clock& clock, SerialLine& line, Lang lang, Wait wait);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Settings of the run, set before the first command.
  QString password;                             // empty: the window's default
  std::function<bool(const QString&)> confirm;  // asked before a write; null refuses
  // Told of each step, and of a long read's count when it starts, at least
  // once a second on the session's clock, and when it ends.
  std::function<void(const Progress&)> progress;
  QString backupFolder;  // where a write keeps its backup; empty: the window's profile folder
  bool backup = true;    // false: a write keeps no backup; true: no write without one
  // The gateway log: each read, write, verify and clock set first asks the
  // gateway who it is, then records what became of it. Null: no log, no question.
  gatelog::GatewayLog* log = nullptr;

  [[nodiscard]] Outcome open(const QString& port);
  [[nodiscard]] Outcome verifyPassword();
  [[nodiscard]] Outcome info();
  [[nodiscard]] Outcome read(const QString& out);
  [[nodiscard]] Outcome write(const QString& file);
  [[nodiscard]] Outcome verify(const QString& file);
  [[nodiscard]] Outcome setTime();
  [[nodiscard]] Outcome readTime();
  [[nodiscard]] Outcome history(const QString& csv);
  [[nodiscard]] Outcome alarms(const QString& csv);
  [[nodiscard]] Outcome terminal(int number, const QString& out);
  // A safe write of an image of the log (record id), as write does with a file.
  [[nodiscard]] Outcome restore(const QString& id);
  // A whole installation: the gateway's settings, identity and clock, every
  // terminal and the current values into a site file, one progress over all.
  [[nodiscard]] Outcome siteRead(const QString& out);
  // The gateway against a site file: ok when it holds what the file says.
  [[nodiscard]] Outcome siteDiff(const QString& file);
  // Makes the gateway hold a site file: one change list, one backup of the
  // whole site into the log, only what differs written, then read back.
  [[nodiscard]] Outcome siteWrite(const QString& file);
  QString siteName;  // a site read's name; empty: the file's base name

  // What the gateway says it is (device information); empty when it does not say.
  [[nodiscard]] GatewayIdentity identify();
  void close();

  [[nodiscard]] TableFields& fields() { return fields_; }
  [[nodiscard]] CommForm& comm() { return *comm_; }
  [[nodiscard]] const Captions& captions() const { return captions_; }

 private:
  // Starts an exchange and waits until nothing waits for an answer any more
  // and busy() is over or a message was shown; the messages it showed are kept.
  // onWait, when given, is called each time the wait looks again.
  bool exchange(const std::function<void()>& start, const std::function<bool()>& busy, int limitMs,
                const std::function<void()>& onWait = {});
  // The text in the run's language.
  [[nodiscard]] QString tr(const char* chinese, const char* english) const;
  void step(const QString& text) const;
  // The outcome from the messages of the last step: success when it showed
  // the expected box (any box for kAnyBox, none for an empty text) and
  // nothing else; the first other message otherwise.
  static const QString kAnyBox;
  [[nodiscard]] Outcome judge(const QString& success, const QString& what) const;
  // The status panes' word on a transfer that stopped without a message.
  [[nodiscard]] QString stoppedText() const;
  [[nodiscard]] Outcome saveFile(const QString& path, const std::function<void()>& save, const QString& what);
  [[nodiscard]] Outcome loadProfile(const QString& file);
  // The parameter read of the window: the pages show the gateway's image.
  [[nodiscard]] Outcome readIntoFields();
  [[nodiscard]] Outcome readRecords(bool alarms, const QString& csv);
  // The safe write of what the fields hold now, after the gateway's image was read into them.
  [[nodiscard]] Outcome safeWrite(Operation operation, const GatewayIdentity& identity);
  // Runs a site job started by start to its end.
  [[nodiscard]] site::JobOutcome runSiteJob(const std::function<void(site::SiteJob&)>& start);
  // A site file read, or the outcome that says why it is refused.
  [[nodiscard]] std::optional<Outcome> loadSite(const QString& file, site::Site& into) const;
  // Records one operation in the log, when there is one.
  void record(Operation op, const Outcome& o, const GatewayIdentity& identity, const params::ImageBytes* image,
              const QString& detail = {});

  Clock& clock_;
  Captions captions_;
  TableFields fields_;
  CliDialogs dialogs_;
  Wait wait_;
  std::unique_ptr<CommForm> comm_;
  std::unique_ptr<txmlc> xmlc_;
  std::unique_ptr<CsvExport> csv_;
  size_t mark_ = 0;  // messages before the current step
  QString port_;
};

// The message text as one line: blanks trimmed, line breaks made spaces.
[[nodiscard]] QString oneLine(const QString& text);

}  // namespace gx::cli

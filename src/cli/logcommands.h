#pragma once
// The gateway log's commands, which touch no gateway: log, diff and push.
#include <QJsonObject>
#include <QString>

#include "cli/options.h"

namespace gx::cli {

struct LogRun {
  bool ok = false;
  QString text;      // stdout without --json: a table, or the changes
  QString error;     // one line for stderr when !ok
  QJsonObject json;  // the --json document
};

// serverFromSettings: the team server the settings name (gatelog/server), for push without --server.
[[nodiscard]] LogRun RunLogCommand(const Options& options, const QString& serverFromSettings);

// The push at the end of a run of gateway commands: with a team server named (--server, or the settings'),
// what the log holds and the server lacks goes to it. A failed push fails no gateway command: the records
// stay here for the next push, and warning says so once.
struct AfterRunPush {
  bool tried = false;  // a team server was named and the log is not on it
  bool ok = false;
  int sent = 0;
  QString warning;   // one line for stderr when it failed
  QJsonObject json;  // "push" in the --json document
};
[[nodiscard]] AfterRunPush PushAfterRun(const Options& options, const QString& serverFromSettings);

// Why restore cannot run (no such record, or it holds no image); empty when it can.
[[nodiscard]] QString RestoreRefusal(const Options& options);

}  // namespace gx::cli

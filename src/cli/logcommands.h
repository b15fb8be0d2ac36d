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

// Why restore cannot run (no such record, or it holds no image); empty when it can.
[[nodiscard]] QString RestoreRefusal(const Options& options);

}  // namespace gx::cli

#pragma once
// The same job on many gateways at once: one thread per port, each with its
// own event loop, engine, fields and serial line, then a summary.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <vector>

#include "cli/options.h"
#include "cli/session.h"

namespace gx::cli {

struct PortResult {
  QString port;
  bool ok = false;
  QString message;
  double seconds = 0;
  QJsonObject data;
};

// Runs the command against one open session: what each command does.
[[nodiscard]] Outcome RunCommand(Session& session, const Options& options);

// Waits on the running thread's event loop until done() or limitMs.
[[nodiscard]] bool WaitOnEventLoop(const std::function<bool()>& done, int limitMs);

// One thread per port; returns when every one has ended, in the order of the ports.
// progress and confirm are called from the workers' threads.
[[nodiscard]] std::vector<PortResult> RunOnPorts(
    const Options& options, const std::function<void(const QString& port, const Progress&)>& progress,
    const std::function<bool(const QString& port, const QString&)>& confirm);

// The summary as a text table in lang, and as the --json document.
[[nodiscard]] QString SummaryTable(const std::vector<PortResult>& results, Lang lang);
[[nodiscard]] QJsonObject SummaryJson(const Options& options, const std::vector<PortResult>& results);
// The --json document of a run that never reached a gateway: the command
// line was wrong or a file it names is missing.
[[nodiscard]] QJsonObject RefusalJson(const QString& command, const QString& error);

}  // namespace gx::cli

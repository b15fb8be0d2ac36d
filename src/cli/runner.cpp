/*
 * Runs a gateway command on every named port at once, one QThread per port, each with its own
 * clock, serial line, Session and log connection. RunCommand maps Options onto the matching
 * Session call, and WaitOnEventLoop is the blocking wait the Session uses on its thread. With more
 * than one port, each gateway's output file and backup folder carry its port label. RunOnPorts
 * gathers the results in port order, and SummaryTable and SummaryJson format them.
 */
#include "cli/runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "base/clock.h"
#include "cli/portlabels.h"
#include "gatelog/gatewaylog.h"
#include "link/serialline.h"
#include "profiles/profilecommands.h"
#include "tables/fieldlabels.h"

namespace gx::cli {

// Password is answered by PortJob itself, before and instead of this call. Commands that open no
// port fall through to a failed Outcome. restore with no id passes an empty string, because
// value(0) returns one.
Outcome RunCommand(Session& s, const Options& o) {
  switch (o.command) {
    case Command::Password:
      return s.verifyPassword();
    case Command::Info:
      return s.info();
    case Command::Read:
      return s.read(o.file);
    case Command::Write:
      return s.write(o.file);
    case Command::Verify:
      return s.verify(o.file);
    case Command::Time:
      return o.setClock ? s.setTime() : s.readTime();
    case Command::History:
      return s.history(o.file);
    case Command::Alarms:
      return s.alarms(o.file);
    case Command::Terminals:
      return s.terminal(o.terminal, o.file);
    case Command::Restore:
      return s.restore(o.ids.value(0));
    case Command::SiteRead:
      return s.siteRead(o.file);
    case Command::SiteDiff:
      return s.siteDiff(o.file);
    case Command::SiteWrite:
      return s.siteWrite(o.file);
    case Command::Log:
    case Command::Report:
    case Command::Diff:
    case Command::Push:
    case Command::Ports:
    case Command::Help:
      break;
  }
  return {false, QStringLiteral("no gateway command"), {}};
}

// Returns at once when the work is already done. Otherwise it runs a local event loop, polled
// every 2 ms, until done() is true or limitMs passes, and reports done() at the end, so a timeout
// gives false unless the work finished just then.
bool WaitOnEventLoop(const std::function<bool()>& done, int limitMs) {
  if (done()) return true;
  QEventLoop loop;
  // The engine reports through timers and the line's signals, all on this
  // thread's loop; a short poll sees the end without hooks into each command.
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start();
  limit.start(limitMs);
  loop.exec();
  return done();
}

namespace {

// Per-port outputs of a file-writing command: with several ports each
// gateway gets its own file, the port's label before the extension.
QString fileFor(const Options& o, const QString& label) {
  // These commands only read the given file, so every gateway uses the same one unchanged.
  if (o.ports.size() < 2 || o.command == Command::Write || o.command == Command::Verify ||
      o.command == Command::SiteDiff || o.command == Command::SiteWrite)
    return o.file;
  const QString& base = label;
  const qsizetype dot = o.file.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = o.file.lastIndexOf(QLatin1Char('/'));
  // The dot must lie in the last path component and not at its start. For example, "out/a.csv"
  // with the label "north-tty" gives "out/a-north-tty.csv", while "dir.x/file" gives
  // "dir.x/file-north-tty".
  if (dot > slash + 1) return o.file.left(dot) + QLatin1Char('-') + base + o.file.mid(dot);
  return o.file + QLatin1Char('-') + base;
}

// Fresh gateways share a device ID, and backups are named after it and the
// second: with several gateways each keeps its backups under its port's label.
QString backupFolderFor(const Options& o, const QString& label) {
  // With one port, the folder is passed as given, an empty value included.
  if (o.ports.size() < 2) return o.backups;
  const QString base = o.backups.isEmpty() ? profiles::standardProfileFolders().forSaving() : o.backups;
  // With several ports, each gateway gets a subfolder named after its label, inside the given
  // folder or the default one.
  return QDir(base).filePath(label);
}

// One gateway's whole run. The owner reads result only after wait(), so the two threads never
// touch it at the same time.
class PortJob final : public QThread {
 public:
  PortJob(const Options& o, QString port, const QString& label,
          std::function<void(const QString&, const Progress&)> progress,
          std::function<bool(const QString&, const QString&)> confirm)
      : options_(o),
        backupFolder_(backupFolderFor(o, label)),
        progress_(std::move(progress)),
        confirm_(std::move(confirm)) {
    result.port = std::move(port);
    // Each job keeps its own copy of Options with its per-port file, which is also reported in
    // result.data.
    options_.file = fileFor(o, label);
  }
  PortResult result;

 protected:
  void run() override {
    QElapsedTimer t;
    t.start();
    // Everything of this gateway is made on this thread, so its timers and
    // the port's signals run on this thread's loop.
    RealClock clock;
    // These objects are made inside run() so that they belong to this thread and their signals are
    // delivered here.
    std::unique_ptr<SerialLine> line = makeQtSerialLine();
    Session s(clock, *line, options_.lang, WaitOnEventLoop);
    const QString port = result.port;
    s.password = options_.password;
    s.backupFolder = backupFolder_;
    s.backup = !options_.noBackup;
    // Every gateway command records into the log; this thread's own connection to it.
    gatelog::GatewayLog log(&ui::windowFieldLabels(), options_.lang);
    // A log that cannot be opened is reported as a progress line, and the command still runs.
    if (!log.open(options_.db) && progress_)
      progress_(result.port, {log.error() + QStringLiteral(" - ") +
                                  (options_.lang == Lang::Chinese ? QStringLiteral("记录保存在本机, 操作继续")
                                                                  : QStringLiteral("recording locally, going on")),
                              -1, 0});
    s.log = &log;
    s.progress = [this, port](const Progress& p) {
      if (progress_) progress_(port, p);
    };
    s.confirm = [this, port](const QString& question) {
      // --yes answers every question. Without it, the answer comes from the confirm callback, and
      // having no callback counts as no.
      return options_.yes || (confirm_ && confirm_(port, question));
    };
    Outcome o = s.open(port);
    if (o.ok) {
      // The password is checked first when one is given, or when it is the command itself. The
      // password command stops after that check.
      if (!options_.password.isEmpty() || options_.command == Command::Password) o = s.verifyPassword();
      if (o.ok && options_.command != Command::Password) o = RunCommand(s, options_);
    }
    // The port is closed whatever the outcome, before the result is filled in.
    s.close();
    result.ok = o.ok;
    result.message = o.message;
    result.data = o.data;
    // The operation went on; where its record went is said beside its result.
    if (!log.warning().isEmpty()) {
      result.message += QStringLiteral(" (") + log.warning() + QLatin1Char(')');
      result.data.insert(QStringLiteral("logWarning"), log.warning());
    }
    if (!options_.file.isEmpty()) result.data.insert(QStringLiteral("file"), options_.file);
    // Milliseconds become seconds, e.g. 2350 ms gives 2.35.
    result.seconds = double(t.elapsed()) / 1000.0;
  }

 private:
  Options options_;
  QString backupFolder_;
  std::function<void(const QString&, const Progress&)> progress_;
  std::function<bool(const QString&, const QString&)> confirm_;
};

}  // namespace

std::vector<PortResult> RunOnPorts(const Options& o,
                                   const std::function<void(const QString&, const Progress&)>& progress,
                                   const std::function<bool(const QString&, const QString&)>& confirm) {
  // Every job is started before any is waited on, so all gateways run together, and the progress
  // and confirm callbacks are called from the job threads. Waiting in list order keeps the results
  // in the ports' order.
  std::vector<std::unique_ptr<PortJob>> jobs;
  const QStringList labels = PortLabels(o.ports);
  for (qsizetype i = 0; i < o.ports.size(); ++i)
    jobs.push_back(std::make_unique<PortJob>(o, o.ports[i], labels[i], progress, confirm));
  for (auto& j : jobs) j->start();
  std::vector<PortResult> results;
  for (auto& j : jobs) {
    j->wait();
    results.push_back(j->result);
  }
  return results;
}

// Builds a plain-text table with one row per port, its column widths worked out from the widest
// entries.
QString SummaryTable(const std::vector<PortResult>& results, Lang lang) {
  const auto in = [lang](const char* chinese, const char* english) {
    return QString::fromUtf8(lang == Lang::Chinese ? chinese : english);
  };
  const QString port = in("串口", "port"), ok = in("成功", "ok"), failed = in("失败", "FAILED");
  // Chinese characters take two columns on a terminal.
  const auto columns = [](const QString& text) {
    qsizetype n = 0;
    // Any character from U+1100 up is counted as two terminal columns, so headers in Chinese still
    // line up.
    for (const QChar ch : text) n += ch.unicode() >= 0x1100 ? 2 : 1;
    return n;
  };
  const auto padded = [&columns](const QString& text, qsizetype width) {
    return text + QString(std::max<qsizetype>(0, width - columns(text)), QLatin1Char(' '));
  };
  qsizetype width = columns(port);
  for (const PortResult& r : results) width = std::max(width, columns(r.port));
  // The result column is at least six columns wide, and wider if a header or word needs it.
  const qsizetype resultWidth = std::max({qsizetype(6), columns(ok), columns(failed), columns(in("结果", "result"))});
  const QString seconds = in("秒", "seconds");
  QString out = padded(port, width) + QStringLiteral("  ") + padded(in("结果", "result"), resultWidth) +
                QStringLiteral("  ") + QString(std::max<qsizetype>(0, 7 - columns(seconds)), QLatin1Char(' ')) +
                seconds + QStringLiteral("  ") + in("消息", "message") + QLatin1Char('\n');
  for (const PortResult& r : results)
    out += padded(r.port, width) + QStringLiteral("  ") + padded(r.ok ? ok : failed, resultWidth) +
           QStringLiteral("  ") + QStringLiteral("%1").arg(r.seconds, 7, 'f', 1) + QStringLiteral("  ") + r.message +
           QLatin1Char('\n');
  return out;
}

// Has the same keys as SummaryJson, with an empty results list, so a JSON reader sees one shape
// either way.
QJsonObject RefusalJson(const QString& command, const QString& error) {
  return {{QStringLiteral("command"), command},
          {QStringLiteral("ok"), false},
          {QStringLiteral("error"), error},
          {QStringLiteral("results"), QJsonArray()}};
}

QJsonObject SummaryJson(const Options& o, const std::vector<PortResult>& results) {
  QJsonArray list;
  bool all = true;
  for (const PortResult& r : results) {
    QJsonObject j{{QStringLiteral("port"), r.port},
                  {QStringLiteral("ok"), r.ok},
                  {QStringLiteral("message"), r.message},
                  {QStringLiteral("seconds"), r.seconds}};
    // Command-specific data is merged into each entry; a data key with the same name as a fixed
    // one replaces it.
    for (auto it = r.data.begin(); it != r.data.end(); ++it) j.insert(it.key(), it.value());
    list.append(j);
    // Overall ok is true only when every port succeeded, and also when the list is empty.
    all = all && r.ok;
  }
  return {{QStringLiteral("command"), CommandName(o.command)},
          {QStringLiteral("ok"), all},
          {QStringLiteral("results"), list}};
}

}  // namespace gx::cli

// gx90cli: the gateway commands of the configuration tool without its
// window, on one gateway or on many at once.
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QTextStream>
#include <cstdio>

#include "base/userprefs.h"
#include "cli/logcommands.h"
#include "cli/options.h"
#include "cli/progressline.h"
#include "cli/reportcommand.h"
#include "cli/runner.h"
#include "link/portlist.h"
#include "site/sitefile.h"

using namespace gx;
using namespace gx::cli;

namespace {

QMutex terminalLock;  // one worker at a time writes to stderr or asks

void say(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

void sayJson(const QJsonObject& document) {
  say(stdout, QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
}

// A run refused before any gateway is touched: one line on stderr and, with
// --json, the document that says so on stdout.
int refuse(const QString& line, bool json, const QString& command) {
  say(stderr, QStringLiteral("gx90cli: ") + line + QLatin1Char('\n'));
  if (json) sayJson(RefusalJson(command, line));
  return 2;
}

bool askOnTerminal(const QString& port, const QString& question) {
  QMutexLocker lock(&terminalLock);
  say(stderr, port + QStringLiteral(": ") + question + QStringLiteral(" [y/N] "));
  char answer[64] = {};
  if (!std::fgets(answer, sizeof answer, stdin)) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

// A command that touches no gateway: its result or its error, and its exit code.
int told(const LogRun& run, bool json) {
  if (!run.ok) say(stderr, QStringLiteral("gx90cli: ") + run.error + QLatin1Char('\n'));
  if (json)
    sayJson(run.json);
  else if (run.ok)
    say(stdout, run.text);
  return run.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The words are taken before any application object: the report needs a
  // QGuiApplication, the other commands only a QCoreApplication.
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  const Lang systemLang = QLocale::system().language() == QLocale::Chinese ? Lang::Chinese : Lang::English;
  const Parsed parsed = ParseOptions(words, systemLang);
  if (!parsed.options) return refuse(parsed.error, parsed.json, parsed.command);
  const Options& o = *parsed.options;
  const auto in = [&o](const char* chinese, const char* english) {
    return QString::fromUtf8(o.lang == Lang::Chinese ? chinese : english);
  };
  const QString command = CommandName(o.command);
  if (o.command == Command::Report) {
    // A damaged site file is refused with the reader's message, as the site commands refuse it.
    const site::ReadResult r = site::LoadSite(o.file);
    if (const site::SiteError* e = std::get_if<site::SiteError>(&r))
      return refuse(o.file + QStringLiteral(": ") + e->message(o.lang), o.json, command);
    // The report paints text; without a display it paints offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    return told(RunReportCommand(o), o.json);
  }
  const QCoreApplication app(argc, argv);

  if (o.command == Command::Help) {
    if (o.json)
      sayJson({{QStringLiteral("command"), command},
               {QStringLiteral("ok"), true},
               {QStringLiteral("usage"), UsageText(o.lang)}});
    else
      say(stdout, UsageText(o.lang));
    return 0;
  }
  if (o.command == Command::Ports) {
    const QStringList ports = listSystemPorts();
    if (o.json)
      sayJson({{QStringLiteral("command"), command},
               {QStringLiteral("ok"), true},
               {QStringLiteral("ports"), QJsonArray::fromStringList(ports)}});
    else
      for (const QString& p : ports) say(stdout, p + QLatin1Char('\n'));
    return 0;
  }
  if (o.command == Command::Log || o.command == Command::Diff || o.command == Command::Push) {
    const LogRun run = RunLogCommand(o, SettingsPrefs().text(QStringLiteral("gatelog/server")));
    return told(run, o.json);
  }
  // A port that is missing is that gateway's failure, told in the table with
  // the others' results: it is not known to be a typing mistake.
  if (o.ports.isEmpty()) return refuse(in("%1 需要 --port PORT", "%1 needs --port PORT").arg(command), o.json, command);
  if ((o.command == Command::Write || o.command == Command::Verify) && !QFileInfo(o.file).isFile())
    return refuse(in("没有这个配置文件: %1", "no such profile file: %1").arg(o.file), o.json, command);
  // A site file that is no site is refused before any gateway is touched.
  if (o.command == Command::SiteDiff || o.command == Command::SiteWrite) {
    const site::ReadResult r = site::LoadSite(o.file);
    if (const site::SiteError* e = std::get_if<site::SiteError>(&r))
      return refuse(o.file + QStringLiteral(": ") + e->message(o.lang), o.json, command);
  }
  if (o.command == Command::Restore)
    if (const QString why = RestoreRefusal(o); !why.isEmpty()) return refuse(why, o.json, command);
  const bool canAsk = isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
  if ((o.command == Command::Write || o.command == Command::Restore || o.command == Command::SiteWrite) && !o.yes &&
      !canAsk)
    return refuse(in("write 在写入前会询问: 没有终端可以回答时请给出 --yes",
                     "write asks before it writes: give --yes when no terminal can answer"),
                  o.json, command);

  ProgressLine progress(isatty(STDERR_FILENO));
  const std::vector<PortResult> results = RunOnPorts(
      o,
      [&progress](const QString& port, const Progress& p) {
        QMutexLocker lock(&terminalLock);
        say(stderr, progress.report(port, p));
      },
      canAsk ? std::function<bool(const QString&, const QString&)>(
                   [&progress](const QString& port, const QString& question) {
                     {
                       QMutexLocker lock(&terminalLock);
                       say(stderr, progress.finish());
                     }
                     return askOnTerminal(port, question);
                   })
             : std::function<bool(const QString&, const QString&)>());
  say(stderr, progress.finish());
  // What the run recorded goes to the team server, when one is named; the gateways' results stand either way.
  const AfterRunPush pushed = PushAfterRun(o, SettingsPrefs().text(QStringLiteral("gatelog/server")));
  if (pushed.tried && !pushed.ok) say(stderr, QStringLiteral("gx90cli: ") + pushed.warning + QLatin1Char('\n'));

  bool all = true;
  for (const PortResult& r : results) all = all && r.ok;
  if (o.json) {
    QJsonObject summary = SummaryJson(o, results);
    if (pushed.tried) summary.insert(QStringLiteral("push"), pushed.json);
    sayJson(summary);
  } else {
    say(stdout, SummaryTable(results, o.lang));
  }
  return all ? 0 : 1;
}

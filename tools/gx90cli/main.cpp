// gx90cli: the gateway commands of the configuration tool without its
// window, on one gateway or on many at once.
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QTextStream>
#include <cstdio>

#include "cli/options.h"
#include "cli/runner.h"
#include "link/portlist.h"

using namespace gx;
using namespace gx::cli;

namespace {

QMutex terminalLock;  // one worker at a time writes to stderr or asks

void say(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

int error(const QString& line, int code = 2) {
  say(stderr, QStringLiteral("gx90cli: ") + line + QLatin1Char('\n'));
  return code;
}

// A port exists when its device file does: a path as given, a name under /dev.
bool portExists(const QString& port) {
  if (port.contains(QLatin1Char('/'))) return QFileInfo::exists(port);
  return QFileInfo::exists(QStringLiteral("/dev/") + port) || listSystemPorts().contains(port);
}

bool askOnTerminal(const QString& port, const QString& question) {
  QMutexLocker lock(&terminalLock);
  say(stderr, port + QStringLiteral(": ") + question + QStringLiteral(" [y/N] "));
  char answer[64] = {};
  if (!std::fgets(answer, sizeof answer, stdin)) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Lang systemLang = QLocale::system().language() == QLocale::Chinese ? Lang::Chinese : Lang::English;
  const Parsed parsed = ParseOptions(app.arguments().mid(1), systemLang);
  if (!parsed.options) return error(parsed.error);
  const Options& o = *parsed.options;

  if (o.command == Command::Help) {
    say(stdout, UsageText());
    return 0;
  }
  if (o.command == Command::Ports) {
    const QStringList ports = listSystemPorts();
    if (o.json)
      say(stdout,
          QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("command"), QStringLiteral("ports")},
                                                      {QStringLiteral("ports"), QJsonArray::fromStringList(ports)}})
                                .toJson(QJsonDocument::Compact)) +
              QLatin1Char('\n'));
    else
      for (const QString& p : ports) say(stdout, p + QLatin1Char('\n'));
    return 0;
  }
  if (o.ports.isEmpty()) return error(CommandName(o.command) + QStringLiteral(" needs --port PORT"));
  for (const QString& p : o.ports)
    if (!portExists(p)) return error(QStringLiteral("no such port: ") + p);
  if ((o.command == Command::Write || o.command == Command::Verify) && !QFileInfo(o.file).isFile())
    return error(QStringLiteral("no such profile file: ") + o.file);
  const bool canAsk = isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
  if (o.command == Command::Write && !o.yes && !canAsk)
    return error(QStringLiteral("write asks before it writes: give --yes when no terminal can answer"));

  const std::vector<PortResult> results = RunOnPorts(
      o,
      [](const QString& port, const QString& text) {
        QMutexLocker lock(&terminalLock);
        say(stderr, port + QStringLiteral(": ") + text + QLatin1Char('\n'));
      },
      canAsk ? askOnTerminal : std::function<bool(const QString&, const QString&)>());

  bool all = true;
  for (const PortResult& r : results) all = all && r.ok;
  if (o.json)
    say(stdout,
        QString::fromUtf8(QJsonDocument(SummaryJson(o, results)).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
  else
    say(stdout, SummaryTable(results));
  return all ? 0 : 1;
}

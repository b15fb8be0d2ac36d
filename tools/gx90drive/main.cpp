// gx90drive: runs scenario files against the real window on virtual time.
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/codepage.h"
#include "scenario.h"

namespace {

// Prints the usage line, then one line per verb: its synopsis padded to the widest synopsis, then
// its help, so the help texts start in one column.
void printHelp() {
  std::printf(
      "usage: gx90drive FILE...\n\nOne command per line; TEXT is the rest of the line, quoted for escapes.\n\n");
  // The width counts the verb, one separating blank and the arguments; for example "set" with
  // "NAME TEXT" needs 13 columns.
  int width = 0;
  for (const gx::drive::VerbHelp& v : gx::drive::verbHelp())
    width = std::max(width, int(std::strlen(v.verb) + 1 + std::strlen(v.args)));
  for (const gx::drive::VerbHelp& v : gx::drive::verbHelp()) {
    const std::string synopsis = std::string(v.verb) + (*v.args ? " " : "") + v.args;
    std::printf("  %-*s  %s\n", width, synopsis.c_str(), v.help);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is forced only when the caller named none, so a scenario can still be
  // watched on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gx90config"));
  // Fixes the default locale, so any text formatted through QLocale() comes out the same on every
  // machine.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Without the code page nothing can be converted to or from the line, so the run stops with exit
  // code 1 before any scenario.
  if (!gx::codepage::available()) {
    std::fprintf(stderr, "gx90drive: %s\n", qPrintable(gx::codepage::missingMessage()));
    return 1;
  }
  const QStringList files = app.arguments().mid(1);
  // Help is given only when it is the sole argument.
  if (files.size() == 1 && (files.first() == QLatin1String("--help") || files.first() == QLatin1String("-h"))) {
    printHelp();
    return 0;
  }
  // A first argument that starts with '-' is a usage error with exit code 2; later arguments are
  // all taken as scenario files.
  if (files.isEmpty() || files.first().startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: gx90drive FILE...\n");
    return 2;
  }
  int passed = 0, failed = 0;
  // Each file runs on its own; a pass prints the file name, a failure prints a message that
  // already begins with the file name and the line.
  for (const QString& f : files) {
    const gx::drive::Outcome o = gx::drive::runScenario(f);
    if (o.passed) {
      ++passed;
      std::printf("PASS %s\n", qPrintable(QFileInfo(f).fileName()));
    } else {
      ++failed;
      std::printf("FAIL %s\n", qPrintable(o.message));
    }
    std::fflush(stdout);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  // The exit code is 1 when any scenario failed, 0 otherwise.
  return failed == 0 ? 0 : 1;
}

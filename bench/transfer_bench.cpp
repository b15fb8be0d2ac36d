// Parameter transfer benchmark over a real pseudo-terminal: gx90sim paced
// like a 115200 baud line, the real window (offscreen), QSerialPort and real
// time. Times, from the click to the final message:
// - the parameter read (five blocks);
// - the plain write (the safe write's steps off: five blocks);
// - the safe write (read, backup, write, read back and compare);
// each as a ratio to the wire time of the bytes that transfer moved both
// ways at 115200 baud (goal: at most 1.10).
//
//   transfer_bench [RUNS] [--short]
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "benchwindow.h"
#include "figures.h"
#include "params/safewrite.h"
#include "simprocess.h"

namespace {

struct Transfer {
  const char* name;     // in the report and the figure's name
  const char* button;   // starts it
  const char* success;  // in the final message of a complete transfer
  gx::params::SafeWriteSteps steps;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const Transfer transfers[] = {
      {"parameter read", "Button9", "Success!", {}},
      {"plain write", "Button7", "Success!", {.diff = false, .backup = false, .verify = false}},
      {"safe write", "Button7", "Written and read back", {}},
  };
  std::vector<std::string> promised;
  for (const Transfer& t : transfers) promised.push_back(std::string(t.name) + " ratio");
  bench::Figures figures(argc, argv, promised, 5);

  SimProcess sim("bench");
  if (!sim.start()) return 1;
  bench::BenchWindow w;
  if (!w.open(sim.link())) {
    figures.fail("the port did not open");
    return figures.exitCode();
  }
  // Backups of the safe write go to a folder of their own, gone afterwards.
  QTemporaryDir backups;
  w.main.safeWriter().folders = {backups.path(), backups.path(), true};

  for (const Transfer& t : transfers) {
    gx::params::SaveSafeWriteSteps(w.prefs, t.steps);
    std::vector<double> ms, wire;
    for (int i = 0; i < figures.runs(); ++i) {
      w.line.reset();
      const double took = w.clickUntilMessage(t.button, 20000);
      if (!w.dialogs.last.contains(QLatin1String(t.success))) {
        figures.fail(std::string(t.name) + " ended with \"" + w.dialogs.last.toStdString() + "\"");
        break;
      }
      ms.push_back(took);
      wire.push_back(w.line.wireMs());
    }
    if (ms.empty()) continue;
    const double m = bench::median(ms), wireMs = bench::median(wire);
    std::printf("%s: %.1f ms, wire time %.1f ms (%lld bytes), ratio %.2f (goal <= 1.10)\n", t.name, m, wireMs,
                static_cast<long long>(wireMs / bench::kByteMs + 0.5),
                figures.set(std::string(t.name) + " ratio", m / wireMs));
  }
  return figures.exitCode();
}

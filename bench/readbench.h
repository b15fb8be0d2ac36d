#pragma once
// A whole read over a real pseudo-terminal: gx90sim paced like a 115200 baud
// line, the real window (offscreen), QSerialPort and real time. One button
// starts the read, the first message box ends it. Prints, each against its
// goal:
// - the read's time, click to the final message, as a ratio to the wire time
//   of the bytes exchanged both ways (goal: at most 1.03; 1.10 is the floor);
// - the program's own turnaround per request, from the last byte of an answer
//   received to the next request written: median and maximum (goal: median
//   under 1 ms);
// - the longest time the event loop was blocked while the grid filled, as the
//   largest gap of a 1 ms timer less its period (goal: under 50 ms).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchwindow.h"
#include "figures.h"
#include "simprocess.h"

namespace readbench {
using bench::kByteMs;

struct Run {
  double ms = -1, wireMs = 0, turnMedian = 0, turnMax = 0, blockedMs = 0, beyondMedian = 0, turnMean = 0,
         beyondMean = 0;
  qint64 requests = 0;
};

// What one bench reads: the page, the button that starts it, the words of
// the message that reports a complete read, and how the report names it.
struct Read {
  const char* tag;      // keeps the simulator's link apart from other benches
  const char* page;     // shown before the read
  const char* button;   // starts the read
  const char* success;  // in the final message of a complete read
  const char* what;     // "history read", ...
  const char* unit;     // "block", ...
  const char* filled;   // "the rows", ...
  int giveUpMs;
};

inline int run(int argc, char** argv, const Read& what) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::Figures figures(argc, argv, {"read ratio", "turnaround median", "beyond wire median", "blocked ratio"}, 3);
  SimProcess sim(what.tag);
  // The short run checks the whole path, not the pace: the simulator answers at once.
  if (!sim.start(figures.isShort() ? QStringList{QStringLiteral("--no-pacing")} : QStringList{})) return 1;
  bench::BenchWindow w;
  if (!w.open(sim.link())) {
    figures.fail("the port did not open");
    return figures.exitCode();
  }
  w.main.form1().ShowPage(QString::fromLatin1(what.page));
  w.main.form1().show();

  auto once = [&]() -> Run {
    Run r;
    QElapsedTimer gap;
    qint64 longestNs = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout,
                     [&] { longestNs = std::max(longestNs, gap.nsecsElapsed()), gap.restart(); });
    w.line.reset();
    gap.start();
    beat.start();
    r.ms = w.clickUntilMessage(what.button, what.giveUpMs);
    beat.stop();
    if (!w.dialogs.last.contains(QString::fromLatin1(what.success))) {
      figures.fail(std::string("the read ended with \"") + w.dialogs.last.toStdString() + "\"");
      r.ms = -1;
      return r;
    }
    const bench::TimedLine& line = w.line;
    r.wireMs = line.wireMs();
    r.turnMedian = bench::median(line.turnaroundMs);
    r.beyondMedian = bench::median(line.beyondWireMs);
    r.turnMax = bench::maximum(line.turnaroundMs);
    r.turnMean = bench::mean(line.turnaroundMs);
    r.beyondMean = bench::mean(line.beyondWireMs);
    r.blockedMs = std::max(0.0, double(longestNs) / 1e6 - 1.0);
    r.requests = qint64(line.turnaroundMs.size()) + 1;
    return r;
  };

  std::vector<Run> all;
  for (int i = 0; i < figures.runs(); ++i) {
    all.push_back(once());
    if (all.back().ms < 0) return figures.exitCode();
  }

  auto med = [&](double Run::*field) {
    std::vector<double> v;
    for (const Run& r : all) v.push_back(r.*field);
    return bench::median(v);
  };
  const double ms = med(&Run::ms), wire = med(&Run::wireMs);
  const double turnMedian = med(&Run::turnMedian), turnMax = med(&Run::turnMax), blocked = med(&Run::blockedMs);
  std::printf(
      "%s (%lld requests, %d runs, medians%s): %.1f ms, wire time %.1f ms, ratio %.3f (goal <= 1.03, "
      "floor 1.10)\n",
      what.what, all.front().requests, int(all.size()), figures.isShort() ? ", simulator not paced" : "", ms, wire,
      figures.set("read ratio", ms / wire));
  std::printf("beyond the wire time per request, on average: %.3f ms (program %.3f, the other side %.3f)\n",
              (ms - wire) / double(all.front().requests), med(&Run::turnMean), med(&Run::beyondMean));
  std::printf("turnaround per %s: median %.3f ms (ratio %.2f to the 1 ms goal), max %.3f ms\n", what.unit,
              figures.set("turnaround median", turnMedian), turnMedian / 1.0, turnMax);
  // Below zero unpaced: the answer then arrives faster than a wire would carry it.
  const double beyond = figures.set("beyond wire median", med(&Run::beyondMedian));
  std::printf(
      "the other side per request, request written to the answer's last byte beyond the wire time: median "
      "%.3f ms\n",
      beyond);
  std::printf("event loop blocked at most %.1f ms while %s filled (ratio %.2f to the 50 ms goal)\n", blocked,
              what.filled, figures.set("blocked ratio", blocked / 50.0));
  return figures.exitCode();
}

}  // namespace readbench

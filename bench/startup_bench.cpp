// Start-up benchmark: wall time from starting the process to its first
// painted window (the child says when, on the same monotonic clock), for
// gx90config against a minimal Qt Widgets window started the same way; the
// peak memory of each (the kernel's VmHWM, as time -v reports it), and of
// gx90config once every page has been made and shown; the longest turn of
// the event loop spent making a page after the first paint, and the longest
// a page took to come up the first time (the window cannot answer meanwhile).
// Goals: start-up at most 1.5 times the bare window; no turn over 50 ms.
// Runs on the platform in QT_QPA_PLATFORM (offscreen when unset; run it
// under xvfb-run with QT_QPA_PLATFORM=xcb for an X server).
#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "figures.h"

namespace {
long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One run: the child's "key value" lines, and "start-ms" from the start to its paint.
std::map<QByteArray, QByteArray> runOnce(const QString& program, const QStringList& args) {
  QProcess p;
  const long long start = monotonicNs();
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return {};
  }
  std::map<QByteArray, QByteArray> out;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const qsizetype space = line.indexOf(' ');
    if (space > 0) out[line.left(space)] = line.mid(space + 1).trimmed();
  }
  if (!out.count("painted-ns") || !out.count("peak-kib")) {
    std::fprintf(stderr, "%s did not report its paint and memory\n", qPrintable(program));
    return {};
  }
  out["start-ms"] = QByteArray::number(double(out["painted-ns"].toLongLong() - start) / 1e6);
  return out;
}

struct Figures {
  double medianMs = -1;
  double peakMiB = 0;
  double ratio = -1;  // median of the pairs' ratios, tool to base
};

// The two programs in turn, a warm-up each first: on a shared machine whose
// speed drifts, a pair run back to back sees the same machine, and the median
// of the pairs' ratios holds where two medians taken minutes apart would not.
std::pair<Figures, Figures> measurePairs(const QString& base, const QString& tool, const QStringList& toolArgs,
                                         int runs) {
  if (runOnce(base, {}).empty() || runOnce(tool, toolArgs).empty()) return {};
  std::vector<double> baseMs, toolMs, ratios;
  Figures b, t;
  for (int i = 0; i < runs; ++i) {
    auto one = runOnce(base, {});
    auto two = runOnce(tool, toolArgs);
    if (one.empty() || two.empty()) return {};
    baseMs.push_back(one["start-ms"].toDouble());
    toolMs.push_back(two["start-ms"].toDouble());
    ratios.push_back(toolMs.back() / baseMs.back());
    b.peakMiB = std::max(b.peakMiB, one["peak-kib"].toDouble() / 1024);
    t.peakMiB = std::max(t.peakMiB, two["peak-kib"].toDouble() / 1024);
  }
  b.medianMs = bench::median(baseMs);
  t.medianMs = bench::median(toolMs);
  t.ratio = bench::median(ratios);
  return {b, t};
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  const QString dir = QCoreApplication::applicationDirPath();
  bench::Figures figures(argc, argv, {"startup ratio", "peak memory ratio", "page made ratio", "page shown ratio"}, 11);
  const int runs = figures.runs();
  const QString tool = dir + QStringLiteral("/../gx90config");
  const auto [base, shown] =
      measurePairs(dir + QStringLiteral("/minimal_window"), tool, {QStringLiteral("--exit-when-shown")}, runs);
  const auto visited = runOnce(tool, {QStringLiteral("--visit-pages")});
  if (base.medianMs <= 0 || shown.medianMs <= 0 || visited.empty() || !visited.count("longest-page-ms") ||
      !visited.count("longest-made-ms")) {
    figures.fail("startup: a run failed or did not report");
    return figures.exitCode();
  }
  const double longest = visited.at("longest-page-ms").split(' ').value(0).toDouble();
  const QByteArray longestPage = visited.at("longest-page-ms").split(' ').value(1);
  const double allPagesMiB = visited.at("peak-kib").toDouble() / 1024;
  std::printf("platform: %s\n", qgetenv("QT_QPA_PLATFORM").constData());
  std::printf("startup to first paint: minimal window %.1f ms, gx90config %.1f ms (medians of %d, run in turn)\n",
              base.medianMs, shown.medianMs, runs);
  std::printf("startup ratio: %.2f, median of the %d pairs (goal <= 1.50)\n", figures.set("startup ratio", shown.ratio),
              runs);
  std::printf(
      "peak memory: minimal window %.1f MiB, gx90config at first paint %.1f MiB, with every page made %.1f MiB "
      "(ratio %.2f)\n",
      base.peakMiB, shown.peakMiB, allPagesMiB, figures.set("peak memory ratio", allPagesMiB / base.peakMiB));
  const double made = visited.at("longest-made-ms").split(' ').value(0).toDouble();
  std::printf("longest page made after the first paint: %.1f ms (%s), ratio to the 50 ms goal %.2f\n", made,
              visited.at("longest-made-ms").split(' ').value(1).constData(),
              figures.set("page made ratio", made / 50.0));
  std::printf("longest first showing of a page: %.1f ms (%s), ratio to the 50 ms goal %.2f\n", longest,
              longestPage.constData(), figures.set("page shown ratio", longest / 50.0));
  return figures.exitCode();
}

// Site read benchmark: a whole installation (the gateway's settings, identity
// and clock, every terminal number, the KX-RS settings and the current
// values) read by the command line's session from gx90sim on a real
// pseudo-terminal, paced like a 115200 baud line, on real time. Before the
// timed reads a site write fills every terminal number, so the gateway holds
// 100 configured terminals. Prints the read's time as a ratio to the wire time
// of the bytes moved both ways (goal: at most 1.05).
//
// site_bench [runs]   (default 3)
// site_bench --short  one run, the simulator's own terminals only
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cstdio>

#include "cli/runner.h"
#include "cli/session.h"
#include "figures.h"
#include "readbench.h"
#include "site/sitefile.h"

namespace {

constexpr int kTerminals = 100;

// Every free number gets a copy of a configured record, so the gateway holds
// all of them.
bool fillEveryNumber(gx::cli::Session& session, const QString& folder) {
  const QString held = folder + QStringLiteral("/held.xml"), full = folder + QStringLiteral("/full.xml");
  if (const gx::cli::Outcome o = session.siteRead(held); !o.ok) {
    std::fprintf(stderr, "the first read failed: %s\n", qPrintable(o.message));
    return false;
  }
  gx::site::ReadResult r = gx::site::LoadSite(held);
  auto* s = std::get_if<gx::site::Site>(&r);
  if (!s || s->terminals.empty()) return false;
  const gx::kx2::Record model = s->terminals.front().record;
  std::vector<gx::site::Terminal> all;
  for (int n = 1; n <= kTerminals; ++n) {
    const gx::site::Terminal* t = s->terminal(n);
    all.push_back(t ? *t : gx::site::Terminal{n, model, std::nullopt});
  }
  s->terminals = std::move(all);
  if (!gx::site::SaveSite(full, *s).isEmpty()) return false;
  if (const gx::cli::Outcome o = session.siteWrite(full); !o.ok) {
    std::fprintf(stderr, "filling the terminals failed: %s\n", qPrintable(o.message));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::Figures figures(argc, argv, {"site ratio"}, 3);
  const bool quick = figures.isShort();
  const int runs = figures.runs();
  SimProcess sim("sitebench");
  if (!sim.start()) return 1;
  QTemporaryDir folder;
  gx::RealClock clock;
  bench::TimedLine line(gx::makeQtSerialLine());
  gx::cli::Session session(clock, line, gx::Lang::English, gx::cli::WaitOnEventLoop);
  session.confirm = [](const QString&) { return true; };
  if (const gx::cli::Outcome o = session.open(sim.link()); !o.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(o.message));
    return 1;
  }
  if (!quick && !fillEveryNumber(session, folder.path())) return 1;

  std::vector<double> ms, wire;
  qint64 requests = 0;
  int configured = 0;
  for (int i = 0; i < runs; ++i) {
    const QString out = folder.filePath(QStringLiteral("site%1.xml").arg(i));
    line.reset();
    QElapsedTimer t;
    t.start();
    const gx::cli::Outcome o = session.siteRead(out);
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    if (!o.ok) {
      std::fprintf(stderr, "the site read failed: %s\n", qPrintable(o.message));
      return 1;
    }
    configured = int(o.data.value(QStringLiteral("terminals")).toArray().size());
    wire.push_back(double(line.bytesIn + line.bytesOut) * bench::kByteMs);
    requests = qint64(line.turnaroundMs.size()) + 1;
  }
  if (!quick && configured != kTerminals) {
    std::fprintf(stderr, "the gateway holds %d configured terminals, not %d\n", configured, kTerminals);
    return 1;
  }
  const double m = bench::median(ms), w = bench::median(wire);
  std::printf(
      "site read (%d configured terminals, %lld requests, %d runs, medians): %.1f ms, wire time %.1f ms, "
      "ratio %.3f (goal <= 1.05)\n",
      configured, requests, runs, m, w, figures.set("site ratio", m / w));
  return figures.exitCode();
}

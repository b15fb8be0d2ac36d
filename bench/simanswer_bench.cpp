// How soon gx90sim answers, seen from a peer on its pseudo-terminal that
// does nothing else: block reads of the history memory, one after the
// other, each written the moment the previous answer is in. For each:
// - the answer's start: its first byte received, from the request written,
//   less the wire time of the request and of that one byte;
// - the answer's end: its last byte received, less the wire time of the
//   request and the whole answer.
// Both are the simulator's own share beyond its pacing, with the operating
// system's; a gateway on a wire starts its answer within 0.2 ms of the
// request's last byte (goal: medians under 0.2 ms; printed as ratios).
// The operating system's part is measured too: a pseudo-terminal whose other
// end answers each request with one byte at once, from a process that does
// nothing else. The start beyond that round trip is the simulator's own.
//
//   simanswer_bench [REQUESTS] [--short]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <optional>
#include <vector>

#include "figures.h"
#include "link/frame.h"
#include "records/recordgrids.h"
#include "simprocess.h"

namespace {

constexpr double kByteUs = 10.0 * 1e6 / 115200.0;
constexpr double kGoalUs = 200;
constexpr int kBlocks = 250;  // of the history memory
constexpr int kGiveUpMs = 2000;

// A raw, non-blocking descriptor on the simulator's terminal; -1 on failure.
int openRaw(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return -1;
  }
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

struct Timing {
  double startUs = 0, endUs = 0;
};

// Writes the request and reads its whole answer (its length field says how
// long); nothing when no whole answer came.
std::optional<Timing> exchange(int fd, const QByteArray& request, QElapsedTimer& clock) {
  QByteArray answer;
  qint64 firstNs = 0, lastNs = 0;
  const qint64 sent = clock.nsecsElapsed();
  if (::write(fd, request.constData(), size_t(request.size())) != request.size()) return std::nullopt;
  qint64 expected = -1;
  while (expected < 0 || answer.size() < expected) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kGiveUpMs) <= 0) return std::nullopt;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) continue;
    lastNs = clock.nsecsElapsed();
    if (answer.isEmpty()) firstNs = lastNs;
    answer.append(buf, n);
    if (expected < 0 && answer.size() >= 8) expected = gx::kFrameOverhead + gx::dataLength(answer);
  }
  // Less what the wire would have taken: the request, then the answer.
  const double requestUs = double(request.size()) * kByteUs;
  return Timing{double(firstNs - sent) / 1e3 - requestUs - kByteUs,
                double(lastNs - sent) / 1e3 - requestUs - double(answer.size()) * kByteUs};
}

// The pseudo-terminal's own round trip: a request written on one end, a
// byte written back at once by a process polling the other, that byte read.
// Median in microseconds; negative when no terminal could be had.
double ptyRoundTripUs(int rounds) {
  int master = -1, slave = -1;
  termios raw{};
  cfmakeraw(&raw);
  if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return -1;
  const pid_t echo = ::fork();
  if (echo < 0) return -1;
  if (echo == 0) {
    ::close(slave);
    char buf[512];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, -1) < 0) continue;
      if (::read(master, buf, sizeof buf) <= 0) ::_exit(0);
      if (::write(master, "x", 1) != 1) ::_exit(0);
    }
  }
  ::close(master);
  const QByteArray request = gx::buildFrame(gx::cmd::BlockRead, gx::records::kHistoryGrid.base, {});
  QElapsedTimer clock;
  clock.start();
  std::vector<double> us;
  for (int i = 0; i < rounds; ++i) {
    const qint64 sent = clock.nsecsElapsed();
    if (::write(slave, request.constData(), size_t(request.size())) != request.size()) break;
    pollfd p{slave, POLLIN, 0};
    if (::poll(&p, 1, kGiveUpMs) <= 0) break;
    char buf[16];
    if (::read(slave, buf, sizeof buf) <= 0) break;
    us.push_back(double(clock.nsecsElapsed() - sent) / 1e3);
    ::usleep(1000);  // idle between requests, as the simulator's peer is while it waits
  }
  ::kill(echo, SIGKILL);
  ::waitpid(echo, nullptr, 0);
  ::close(slave);
  return us.empty() ? -1 : bench::median(us);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::Figures figures(argc, argv, {"answer start ratio", "answer end ratio", "own share ratio"}, 500, 20);
  SimProcess sim("abench");
  if (!sim.start()) return 1;
  const int fd = openRaw(sim.link());
  if (fd < 0) {
    figures.fail("cannot open " + sim.link().toStdString());
    return figures.exitCode();
  }
  QElapsedTimer clock;
  clock.start();
  std::vector<double> start, end;
  for (int i = 0; i < figures.runs(); ++i) {
    const uint32_t address = gx::records::kHistoryGrid.base + uint32_t(i % kBlocks) * 256;
    const std::optional<Timing> t = exchange(fd, gx::buildFrame(gx::cmd::BlockRead, address, {}), clock);
    if (!t) {
      figures.fail("no whole answer to request " + std::to_string(i + 1));
      break;
    }
    start.push_back(t->startUs);
    end.push_back(t->endUs);
  }
  ::close(fd);
  if (start.empty()) return figures.exitCode();
  const double startMedian = bench::median(start), endMedian = bench::median(end);
  std::printf("simulator's answer, %d block reads, beyond the wire time:\n", int(start.size()));
  std::printf("  start: median %.3f ms, max %.3f ms, ratio %.2f to the 0.2 ms goal\n", startMedian / 1e3,
              bench::maximum(start) / 1e3, figures.set("answer start ratio", startMedian / kGoalUs));
  std::printf("  end:   median %.3f ms, max %.3f ms, ratio %.2f to the 0.2 ms goal\n", endMedian / 1e3,
              bench::maximum(end) / 1e3, figures.set("answer end ratio", endMedian / kGoalUs));
  const double floorUs = ptyRoundTripUs(std::min(figures.runs(), 300));
  if (floorUs < 0) {
    figures.fail("no pseudo-terminal for the round trip alone");
    return figures.exitCode();
  }
  std::printf("  the pseudo-terminal's own round trip (a process answering at once): median %.3f ms\n", floorUs / 1e3);
  std::printf("  start beyond it, the simulator's own: %.3f ms, ratio %.2f to the 0.2 ms goal\n",
              (startMedian - floorUs) / 1e3, figures.set("own share ratio", (startMedian - floorUs) / kGoalUs));
  return figures.exitCode();
}

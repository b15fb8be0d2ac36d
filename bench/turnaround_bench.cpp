// The window's turnaround seen from the other end of the line: a peer on a
// pseudo-terminal that answers every request at once (the gateway model,
// unpaced, on its own thread) times, for each block of a read, the answer's
// last byte written to the next request's first byte received. That is all
// the program does between two blocks: take the answer in, show it, ask for
// the next one. Reads: the whole history (250 blocks) and the KX-TH read-all
// (200 blocks), each on its own page, shown. Prints the median and the
// maximum per read as ratios to the 0.3 ms goal for the median, offscreen
// and, where xvfb-run exists, again under Xvfb (a child run of this program).
//
//   turnaround_bench [RUNS] [--short]
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "benchwindow.h"
#include "figures.h"
#include "sim/gateway.h"
#include "sim/ptyserver.h"

namespace {

constexpr double kGoalMs = 0.3;
constexpr const char* kChildFlag = "--xvfb-child";

// The gateway model on the master side of a pseudo-terminal, answering at once.
class Peer {
 public:
  explicit Peer(int master) : master_(master) {
    clock_.start();
    gateway_.send = [this](const QByteArray& bytes, int) { writeAll(bytes); };
    thread_ = std::thread([this] { serve(); });
  }
  ~Peer() {
    stop_ = true;
    thread_.join();
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Forget what came before: the next request is the first of a read.
  void reset() {
    const std::lock_guard lock(mutex_);
    turnaroundMs_.clear();
    answeredNs_ = -1;
  }
  [[nodiscard]] std::vector<double> turnaroundMs() const {
    const std::lock_guard lock(mutex_);
    return turnaroundMs_;
  }

 private:
  void serve() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      {
        const std::lock_guard lock(mutex_);
        if (answeredNs_ >= 0) turnaroundMs_.push_back(double(clock_.nsecsElapsed() - answeredNs_) / 1e6);
        answeredNs_ = -1;
      }
      gateway_.receive(QByteArray(buf, int(n)));
    }
  }
  void writeAll(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
      if (n > 0) {
        done += n;
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 50);
      } else {
        return;
      }
    }
    const std::lock_guard lock(mutex_);
    answeredNs_ = clock_.nsecsElapsed();
  }

  int master_;
  gx::sim::Gateway gateway_;
  QElapsedTimer clock_;
  mutable std::mutex mutex_;
  std::vector<double> turnaroundMs_;
  qint64 answeredNs_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

struct Read {
  const char* name;     // in the report and the figures' names
  const char* page;     // shown during the read
  const char* button;   // starts it
  const char* success;  // in the final message of a complete read
};
constexpr Read kReads[] = {
    {"history read", "TabSheet11", "btn32", "Loading Complete"},
    {"KX-TH read-all", "TabSheet5", "RzButton17", "All records to read"},
};

// Runs this program again under Xvfb; false when it failed.
bool runUnderXvfb(const QString& xvfbRun, int argc, char** argv) {
  QStringList args{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                   QCoreApplication::applicationFilePath(), QString::fromLatin1(kChildFlag)};
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(xvfbRun, args);
  std::fflush(stdout);
  return child.waitForFinished(300000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool child =
      std::find_if(argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, kChildFlag) == 0; }) != argv + argc;
  if (!child) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString platform = QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("under Xvfb")
                                                                                   : QStringLiteral("offscreen");
  bench::Figures figures(argc, argv, {}, 3);
  for (const Read& r : kReads) figures.promise(std::string(r.name) + " median ratio");

  gx::sim::Pty pty;
  QString error;
  if (!gx::sim::openPty(pty, &error)) {
    figures.fail("no pseudo-terminal: " + error.toStdString());
    return figures.exitCode();
  }
  {
    Peer peer(pty.master);
    bench::BenchWindow w;
    if (!w.open(pty.slavePath)) figures.fail("the port did not open");
    w.main.form1().show();
    for (const Read& r : kReads) {
      if (!w.line.isOpen()) break;
      w.main.form1().ShowPage(QString::fromLatin1(r.page));
      QApplication::processEvents();
      std::vector<double> medians, maxima;
      for (int i = 0; i < figures.runs(); ++i) {
        peer.reset();
        w.clickUntilMessage(r.button, 60000);
        if (!w.dialogs.last.contains(QLatin1String(r.success))) {
          figures.fail(std::string(r.name) + " ended with \"" + w.dialogs.last.toStdString() + "\"");
          break;
        }
        const std::vector<double> ms = peer.turnaroundMs();
        medians.push_back(bench::median(ms));
        maxima.push_back(bench::maximum(ms));
      }
      if (medians.empty()) continue;
      const double median = bench::median(medians), max = bench::median(maxima);
      std::printf(
          "%s %s, peer side, answer out to next request in: median %.3f ms (ratio %.2f to the 0.3 ms goal), "
          "max %.3f ms (medians of %d runs)\n",
          r.name, qPrintable(platform), median, figures.set(std::string(r.name) + " median ratio", median / kGoalMs),
          max, int(medians.size()));
    }
  }
  gx::sim::closePty(pty);

  if (!child) {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
      std::printf("no xvfb-run: the run under Xvfb is left out\n");
    else if (!runUnderXvfb(xvfbRun, argc, argv))
      figures.fail("the run under Xvfb failed");
  }
  return figures.exitCode();
}

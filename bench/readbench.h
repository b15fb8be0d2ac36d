#pragma once
// A whole read over a real pseudo-terminal: gx90sim paced like a 115200 baud
// line, the real window (offscreen), QSerialPort and real time. One button
// starts the read, the first message box ends it. Prints, each against its
// goal:
// - the read's time, click to the final message, as a ratio to the wire time
//   of the bytes exchanged both ways (goal: at most 1.05; 1.10 is the floor);
// - the program's own turnaround per request, from the last byte of an answer
//   received to the next request written: median and maximum (goal: median
//   under 1 ms);
// - the longest time the event loop was blocked while the grid filled, as the
//   largest gap of a 1 ms timer less its period (goal: under 50 ms).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/answeringdialogs.h"
#include "base/clock.h"
#include "base/fields.h"
#include "link/serialline.h"
#include "simprocess.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

namespace readbench {
constexpr double kByteMs = 10.0 * 1000.0 / 115200.0;  // start, 8 data, stop bits

// The real line with a stopwatch on it: when bytes arrive and when the
// program writes, and how many bytes pass each way.
class TimedLine final : public gx::SerialLine {
 public:
  explicit TimedLine(std::unique_ptr<gx::SerialLine> inner) : inner_(std::move(inner)) {
    clock_.start();
    inner_->onBytes = [this](const QByteArray& b) {
      lastInNs_ = clock_.nsecsElapsed();
      bytesIn += b.size();
      exchangeIn_ += b.size();
      if (onBytes) onBytes(b);
    };
    inner_->onLost = [this](const QString& why) {
      if (onLost) onLost(why);
    };
  }
  bool open(const QString& name) override { return inner_->open(name); }
  void close() override { inner_->close(); }
  bool isOpen() const override { return inner_->isOpen(); }
  QString errorString() const override { return inner_->errorString(); }
  gx::PortFailure openFailure() const override { return inner_->openFailure(); }
  void write(const QByteArray& bytes) override {
    const qint64 now = clock_.nsecsElapsed();
    if (lastInNs_ >= 0) {
      turnaroundMs.push_back(double(now - lastInNs_) / 1e6);
      const double wire = double(exchangeOut_ + exchangeIn_) * kByteMs;
      beyondWireMs.push_back(double(lastInNs_ - writeNs_) / 1e6 - wire);
    }
    lastInNs_ = -1;
    writeNs_ = now;
    exchangeOut_ = bytes.size();
    exchangeIn_ = 0;
    bytesOut += bytes.size();
    inner_->write(bytes);
  }
  void reset() {
    lastInNs_ = -1;
    bytesIn = bytesOut = 0;
    turnaroundMs.clear();
    beyondWireMs.clear();
  }

  qint64 bytesIn = 0, bytesOut = 0;
  std::vector<double> turnaroundMs;
  // Per block, from the request written to the answer's last byte, less the
  // wire time of both: the gateway's (here the simulator's) share and the
  // operating system's.
  std::vector<double> beyondWireMs;

 private:
  std::unique_ptr<gx::SerialLine> inner_;
  QElapsedTimer clock_;
  qint64 lastInNs_ = -1, writeNs_ = -1;
  qint64 exchangeOut_ = 0, exchangeIn_ = 0;
};

struct Run {
  double ms = -1, wireMs = 0, turnMedian = 0, turnMax = 0, blockedMs = 0, beyondMedian = 0;
  qint64 requests = 0;
};

inline double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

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
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  SimProcess sim(what.tag);
  if (!sim.start()) return 1;
  const QString& link = sim.link();
  gx::RealClock clock;
  gx::AnsweringDialogs dialogs;
  TimedLine line(gx::makeQtSerialLine());
  gx::MainApp main({clock, dialogs, line, QStringLiteral("English (United States)")});
  gx::WidgetFields& fields = main.form1().fields();
  qobject_cast<QComboBox*>(fields.find("cbb114"))->setEditText(link);
  qobject_cast<QAbstractButton*>(fields.find("btn44"))->click();
  main.form1().ShowPage(QString::fromLatin1(what.page));
  main.form1().show();
  auto* readAll = qobject_cast<QAbstractButton*>(fields.find(QString::fromLatin1(what.button)));

  auto once = [&]() -> Run {
    Run r;
    QEventLoop loop;
    QElapsedTimer gap;
    qint64 longestNs = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout,
                     [&] { longestNs = std::max(longestNs, gap.nsecsElapsed()), gap.restart(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    dialogs.last.clear();
    dialogs.onShown = [&](const QString&) { loop.quit(); };
    line.reset();
    QElapsedTimer t;
    t.start();
    gap.start();
    beat.start();
    giveUp.start(what.giveUpMs);
    readAll->click();
    loop.exec();
    r.ms = double(t.nsecsElapsed()) / 1e6;
    beat.stop();
    dialogs.onShown = nullptr;
    if (!dialogs.last.contains(QString::fromLatin1(what.success))) {
      std::fprintf(stderr, "the read ended with \"%s\"\n", qPrintable(dialogs.last));
      r.ms = -1;
      return r;
    }
    r.wireMs = double(line.bytesIn + line.bytesOut) * kByteMs;
    r.turnMedian = medianOf(line.turnaroundMs);
    r.beyondMedian = medianOf(line.beyondWireMs);
    r.turnMax = line.turnaroundMs.empty() ? 0 : *std::max_element(line.turnaroundMs.begin(), line.turnaroundMs.end());
    r.blockedMs = std::max(0.0, double(longestNs) / 1e6 - 1.0);
    r.requests = qint64(line.turnaroundMs.size()) + 1;
    return r;
  };

  std::vector<Run> all;
  for (int i = 0; i < runs; ++i) {
    all.push_back(once());
    if (all.back().ms < 0) break;
  }
  if (all.back().ms < 0) return 1;

  auto med = [&](double Run::*field) {
    std::vector<double> v;
    for (const Run& r : all) v.push_back(r.*field);
    return medianOf(v);
  };
  const double ms = med(&Run::ms), wire = med(&Run::wireMs);
  const double turnMedian = med(&Run::turnMedian), turnMax = med(&Run::turnMax), blocked = med(&Run::blockedMs);
  std::printf(
      "%s (%lld requests, %d runs, medians): %.1f ms, wire time %.1f ms, ratio %.3f (goal <= 1.05, "
      "floor 1.10)\n",
      what.what, all.front().requests, int(all.size()), ms, wire, ms / wire);
  std::printf("turnaround per %s: median %.3f ms (ratio %.2f to the 1 ms goal), max %.3f ms\n", what.unit, turnMedian,
              turnMedian / 1.0, turnMax);
  std::printf(
      "the other side per request, request written to the answer's last byte beyond the wire time: median "
      "%.3f ms\n",
      med(&Run::beyondMedian));
  std::printf("event loop blocked at most %.1f ms while %s filled (ratio %.2f to the 50 ms goal)\n", blocked,
              what.filled, blocked / 50.0);
  return 0;
}

}  // namespace readbench

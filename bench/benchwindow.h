#pragma once
// The real window (offscreen unless a platform is set) on a real serial line
// with a stopwatch on it, real time and dialogs that never wait: what the
// benchmarks that move bytes over a pseudo-terminal share.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <vector>

#include "base/answeringdialogs.h"
#include "base/clock.h"
#include "base/userprefs.h"
#include "link/serialline.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

namespace bench {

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
  // The wire time of every byte counted since the last reset, both ways.
  [[nodiscard]] double wireMs() const { return double(bytesIn + bytesOut) * kByteMs; }

  qint64 bytesIn = 0, bytesOut = 0;
  // Per request, from the last byte of the answer before it received to the
  // request handed to the line: the program's own share.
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

struct BenchWindow {
  gx::RealClock clock;
  gx::AnsweringDialogs dialogs;
  TimedLine line{gx::makeQtSerialLine()};
  gx::MemoryPrefs prefs;  // the user's choices, for this run only
  gx::MainApp main{{clock, dialogs, line, QStringLiteral("English (United States)"), &prefs}};

  [[nodiscard]] gx::WidgetFields& fields() { return main.form1().fields(); }
  [[nodiscard]] QAbstractButton* button(const char* name) {
    return qobject_cast<QAbstractButton*>(fields().find(QString::fromLatin1(name)));
  }
  // Opens the port by its button, as a user would; true when it is open.
  [[nodiscard]] bool open(const QString& port) {
    qobject_cast<QComboBox*>(fields().find(QStringLiteral("cbb114")))->setEditText(port);
    button("btn44")->click();
    return line.isOpen();
  }
  // Clicks the button and runs the event loop until the first message (kept
  // in dialogs.last) or giveUpMs; returns the milliseconds from the click.
  double clickUntilMessage(const char* name, int giveUpMs) {
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    dialogs.last.clear();
    dialogs.onShown = [&](const QString&) { loop.quit(); };
    QElapsedTimer t;
    t.start();
    giveUp.start(giveUpMs);
    button(name)->click();
    if (dialogs.last.isEmpty()) loop.exec();
    dialogs.onShown = nullptr;
    return double(t.nsecsElapsed()) / 1e6;
  }
};

}  // namespace bench

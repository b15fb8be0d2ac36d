/*
 * Backs the Clock interface with Qt: precise QTimers for repeating timers and QTimer::singleShot
 * for deferred calls.
 */
#include <QTimer>

#include "base/clock.h"

namespace gx {
namespace {

class RealTimer final : public Timer {
 public:
  RealTimer(int intervalMs, bool on) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onTick) onTick();
    });
    if (on) timer_.start();
  }
  void setEnabled(bool on) override {
    // Starting only an inactive timer keeps a running timer's current period, as Timer promises.
    if (on && !timer_.isActive()) timer_.start();
    if (!on) timer_.stop();
  }
  bool enabled() const override { return timer_.isActive(); }
  void setInterval(int ms) override {
    // The comparison keeps a same-interval call from restarting a running timer's period.
    if (ms != timer_.interval()) timer_.setInterval(ms);  // QTimer restarts a running timer itself
  }
  int interval() const override { return timer_.interval(); }
  void restart() override {
    // QTimer::start on an active timer begins its period anew; an inactive timer stays stopped.
    if (timer_.isActive()) timer_.start();
  }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> RealClock::createTimer(int intervalMs, bool enabled) {
  return std::make_unique<RealTimer>(intervalMs, enabled);
}

QDateTime RealClock::now() const { return QDateTime::currentDateTime(); }

qint64 RealClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

void RealClock::callLater(int delayMs, std::function<void()> fn) {
  QTimer::singleShot(delayMs, Qt::PreciseTimer, std::move(fn));
}

}  // namespace gx

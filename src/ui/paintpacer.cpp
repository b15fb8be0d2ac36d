#include "ui/paintpacer.h"

#include <QCoreApplication>
#include <QEvent>

#include "base/clock.h"

namespace gx::ui {

void PaintPacer::pace(QWidget* window, Clock* clock, bool on) {
  if (on && window == window_ && clock == clock_) return;
  if (!on && !pacing()) return;
  if (window_) window_->removeEventFilter(this);
  if (!on) {
    paintHeld();
    window_ = nullptr;
    return;
  }
  window_ = window;
  clock_ = clock;
  if (window_ && clock_) window_->installEventFilter(this);
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
  // The window's pending repaints are made on one update request, sent to
  // the window; held back, they gather until one comes through.
  if (watched != window_ || event->type() != QEvent::UpdateRequest || !clock_) return false;
  const qint64 now = clock_->nowMs();
  // A clock set back counts as a frame gone by.
  if (paintedMs_ < 0 || now < paintedMs_ || now - paintedMs_ >= kFrameMs) {
    paintedMs_ = now;
    return false;
  }
  held_ = true;
  if (!due_) {
    due_ = true;
    const std::weak_ptr<char> alive = alive_;
    clock_->callLater(int(kFrameMs - (now - paintedMs_)), [this, alive] {
      if (alive.expired()) return;
      due_ = false;
      paintHeld();
    });
  }
  return true;
}

void PaintPacer::paintHeld() {
  if (!held_ || !window_) return;
  held_ = false;
  paintedMs_ = -1;  // this request passes the filter
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(window_, &request);
}

}  // namespace gx::ui

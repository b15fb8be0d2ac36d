#pragma once
// Paints a window at most once a frame while it is switched on. A stream of
// answers that come back at once (a gateway close by, a fast line) would
// otherwise have the window repaint after every one of them, and every
// answer would wait for the repaint of the one before. What changed is
// painted when the frame is up, or at once when the pacing is switched off.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace gx {
class Clock;
}

namespace gx::ui {

class PaintPacer final : public QObject {
 public:
  static constexpr int kFrameMs = 16;  // one frame at 60 Hz

  // On: the window's repaints come at most once a frame of clock's time.
  // Off: as they come, and one held back is made now.
  void pace(QWidget* window, Clock* clock, bool on);
  [[nodiscard]] bool pacing() const { return !window_.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintHeld();

  QPointer<QWidget> window_;
  Clock* clock_ = nullptr;
  qint64 paintedMs_ = -1;  // when the last repaint was let through; -1: none yet
  bool held_ = false;
  bool due_ = false;  // a repaint of what was held is on the clock
  // Voids the clock's call for a held repaint once this pacer is gone.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace gx::ui

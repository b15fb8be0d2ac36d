#pragma once
// Small widgets the window needs beyond Qt's own.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace gx {

class MemoLog;

// A status-bar pane: a caption on a fill colour.
class StatusPane : public QLabel {
  Q_OBJECT
 public:
  explicit StatusPane(QWidget* parent = nullptr);
  void setFill(uint32_t rgb);
  [[nodiscard]] uint32_t fill() const { return fill_; }

 private:
  uint32_t fill_ = 0xFFFFFFFF;  // none
};

// An edit whose length limit, in device bytes, binds the user's typing only:
// a program that writes a longer text into it is not cut short.
class LimitedEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit LimitedEdit(QWidget* parent = nullptr);
  void setTypedMax(int max) { typedMax_ = max; }
  [[nodiscard]] int typedMax() const { return typedMax_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int typedMax_ = 0;
  QString beforeEdit_;
};

// The port box: tells before its drop-down opens, so the list can be made afresh
// (an adapter plugged in after start shows up).
class PortCombo : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;

 signals:
  void popupAboutToShow();
};

// A read-only view of a communication log; follows the log as it changes.
// The view catches up in the event loop, once for any number of changes, and
// only while shown: laying out every frame's hex line at once would stand
// between an answer and the next request of a record read.
class MemoView : public QPlainTextEdit {
  Q_OBJECT
 public:
  MemoView(MemoLog& log, QWidget* parent = nullptr);
  // The log's whole text, whether or not the view has caught up.
  [[nodiscard]] const QString& logText() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void sync();
  MemoLog& log_;
  qsizetype shown_ = 0;
  qsizetype seen_ = 0;  // the log's size at its last change
  bool pending_ = false;
  bool reset_ = false;
};

}  // namespace gx

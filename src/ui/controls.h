#pragma once
// Small widgets the window needs beyond Qt's own.
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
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

// Widgets left to right, a new line where the next one would not fit: a row
// of commands that never hides one behind an overflow menu, whatever the
// language's captions or the window's width.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr) : QLayout(parent) {}
  ~FlowLayout() override;
  void addItem(QLayoutItem* item) override { items_.append(item); }
  [[nodiscard]] int count() const override { return int(items_.size()); }
  [[nodiscard]] QLayoutItem* itemAt(int i) const override { return items_.value(i); }
  QLayoutItem* takeAt(int i) override;
  [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  // One line of everything; at least the widest widget.
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  [[nodiscard]] int gap() const;
  // Places the widgets inside rect when asked; the height they take.
  int arrange(const QRect& rect, bool place) const;
  QList<QLayoutItem*> items_;
};

// A hint after a field ("seconds(Range 0-65535 seconds,...)"): one line
// where there is room, wrapped rather than cut where the window is narrow.
class HintLabel : public QLabel {
  Q_OBJECT
 public:
  explicit HintLabel(QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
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

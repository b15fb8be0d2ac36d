#include "ui/controls.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTimer>

#include "base/codepage.h"
#include "base/memolog.h"

namespace gx {

namespace {
// The gateway stores text as code page 936: a Chinese character takes two
// bytes of a field, so limits count bytes, not characters.
qsizetype deviceBytes(const QString& text) { return codepage::fromUnicode(text).size(); }
}  // namespace

StatusPane::StatusPane(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setMargin(2);
}

void StatusPane::setFill(uint32_t rgb) {
  fill_ = rgb;
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor::fromRgb(rgb));
  // Dark text reads on both the red and the green fill.
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
}

LimitedEdit::LimitedEdit(QWidget* parent) : QLineEdit(parent) {
  // Pasting or any other user edit past the limit is taken back.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (typedMax_ > 0 && deviceBytes(t) > typedMax_ && deviceBytes(t) > deviceBytes(beforeEdit_)) setText(beforeEdit_);
    beforeEdit_ = text();
  });
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!isModified()) beforeEdit_ = t;
  });
}

void LimitedEdit::keyPressEvent(QKeyEvent* e) {
  beforeEdit_ = text();
  const QString typed = e->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
  if (typedMax_ > 0 && printable && !hasSelectedText() && deviceBytes(text()) + deviceBytes(typed) > typedMax_) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

MemoView::MemoView(MemoLog& log, QWidget* parent) : QPlainTextEdit(parent), log_(log) {
  setReadOnly(true);
  log_.changed = [this] {
    // A log that shrank (cleared) is shown afresh, whatever it grew to since.
    const qsizetype size = log_.text().size();
    if (size < seen_) reset_ = true;
    seen_ = size;
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      if (isVisible()) sync();
    });
  };
  sync();
}

const QString& MemoView::logText() const { return log_.text(); }

void MemoView::showEvent(QShowEvent* e) {
  sync();
  QPlainTextEdit::showEvent(e);
}

void MemoView::sync() {
  const QString& text = log_.text();
  if (reset_ || text.size() < shown_ || shown_ == 0) {
    setPlainText(text);
  } else if (text.size() > shown_) {
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(text.mid(shown_));
  }
  shown_ = seen_ = text.size();
  reset_ = false;
}

void PortCombo::showPopup() {
  emit popupAboutToShow();
  QComboBox::showPopup();
}

}  // namespace gx

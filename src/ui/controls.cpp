#include "ui/controls.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "base/codepage.h"
#include "base/memolog.h"

namespace gx {

namespace {
// The gateway stores text as code page 936: a Chinese character takes two
// bytes of a field, so limits count bytes, not characters.
qsizetype deviceBytes(const QString& text) { return codepage::fromUnicode(text).size(); }
}  // namespace

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

QLayoutItem* FlowLayout::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

int FlowLayout::gap() const {
  if (spacing() >= 0) return spacing();
  const QWidget* w = parentWidget();
  return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 4;
}

QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    width += (width > 0 ? gap() : 0) + s.width();
    height = std::max(height, s.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
  QSize widest;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) widest = widest.expandedTo(item->sizeHint());
  const QMargins m = contentsMargins();
  return widest + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.marginsRemoved(m);
  // One line height for all: buttons, edits and boxes of a line stand centred on it.
  int lineHeight = 0;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) lineHeight = std::max(lineHeight, item->sizeHint().height());
  int x = area.x(), y = area.y();
  bool any = false;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    if (x > area.x() && x + s.width() > area.x() + area.width()) {
      x = area.x();
      y += lineHeight + gap();
    }
    if (place) item->setGeometry(QRect(QPoint(x, y + (lineHeight - s.height()) / 2), s));
    x += s.width() + gap();
    any = true;
  }
  return any ? y + lineHeight - rect.y() + m.bottom() : m.top() + m.bottom();
}

HintLabel::HintLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

QSize HintLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  // The whole text on one line; a pixel spare so rounding does not wrap it.
  const int width = fontMetrics().horizontalAdvance(text()) + 2 * margin() + m.left() + m.right() + 2;
  return {width, heightForWidth(width)};
}

QSize HintLabel::minimumSizeHint() const {
  // Gives way down to its longest word: a wrapped hint never breaks inside one.
  int longest = 0;
  for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    longest = std::max(longest, fontMetrics().horizontalAdvance(word));
  const QMargins m = contentsMargins();
  const int width = std::min(sizeHint().width(), longest + 2 * margin() + m.left() + m.right() + 2);
  return {width, heightForWidth(width)};
}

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

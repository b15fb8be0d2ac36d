/*
 * Counts a log's lines as displayed at 60 columns, updating the count as text arrives instead of
 * recounting it.
 */
#include "base/memolog.h"

namespace gx {

void MemoLog::appendText(const QString& text) {
  any_ = true;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n')) {
      lastLen_ += int(i - start);
      // A finished line counts as at least one displayed line, even when empty. For example, a
      // 130-character line counts as 3 (60, 60, 10).
      done_ += qMax(1, wrapped(lastLen_));
      lastLen_ = 0;
      start = i + 1;
    }
  }
  lastLen_ += int(text.size() - start);
  text_ += text;
  if (changed) changed();
}

void MemoLog::appendLine(const QString& text) {
  if (any_) {
    done_ += qMax(1, wrapped(lastLen_));
    lastLen_ = 0;
    text_ += QLatin1Char('\n');
  }
  appendText(text);
}

void MemoLog::clear() {
  text_.clear();
  done_ = 0;
  lastLen_ = 0;
  any_ = false;
  if (changed) changed();
}

}  // namespace gx

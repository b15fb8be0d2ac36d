#include "cli/progressline.h"

namespace gx::cli {

namespace {
// Back to the line's start, and the rest of the line wiped after the text.
const QString kReturn = QStringLiteral("\r");
const QString kWipeRest = QStringLiteral("\x1b[K");
}  // namespace

QString ProgressLine::countLine() const {
  QStringList parts;
  for (qsizetype i = 0; i < ports_.size(); ++i) parts << ports_[i] + QStringLiteral(": ") + counts_[i];
  return parts.join(QStringLiteral(" | "));
}

QString ProgressLine::report(const QString& port, const Progress& p) {
  const QString line = port + QStringLiteral(": ") + p.text;
  if (!terminal_) return line + QLatin1Char('\n');
  if (!p.counting()) {
    // The step gets its own line above the counts, which carry on below it.
    QString out = open_ ? kReturn + line + kWipeRest + QLatin1Char('\n') : line + QLatin1Char('\n');
    if (open_) out += countLine() + kWipeRest;
    return out;
  }
  const qsizetype i = ports_.indexOf(port);
  if (i < 0) {
    ports_ << port;
    counts_ << p.text;
  } else {
    counts_[i] = p.text;
  }
  open_ = true;
  return kReturn + countLine() + kWipeRest;
}

QString ProgressLine::finish() {
  if (!open_) return {};
  open_ = false;
  ports_.clear();
  counts_.clear();
  return QStringLiteral("\n");
}

}  // namespace gx::cli

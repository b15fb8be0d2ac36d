#pragma once
// Progress as gx90cli writes it to stderr. On a terminal the counts of the
// gateways' reads share one line that each report rewrites; elsewhere (a
// log, a pipe) every report is a line of its own. Steps always get a line.
#include <QString>
#include <QStringList>

#include "cli/session.h"

namespace gx::cli {

class ProgressLine {
 public:
  explicit ProgressLine(bool terminal) : terminal_(terminal) {}

  // What to write for port's report.
  [[nodiscard]] QString report(const QString& port, const Progress& progress);
  // What to write before the results: ends an open counting line.
  [[nodiscard]] QString finish();

 private:
  [[nodiscard]] QString countLine() const;

  bool terminal_;
  QStringList ports_;   // the ports with a count, in the order they first reported
  QStringList counts_;  // their latest counts
  bool open_ = false;   // a counting line stands without its line end
};

}  // namespace gx::cli

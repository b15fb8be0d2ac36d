#pragma once
// The gateway log as the window holds it: opened at its first use (the first
// recorded operation, or the log page's first showing), not at start-up, so
// a large or slow log costs the start nothing.
#include <QString>

#include "gatelog/gatewaylog.h"

namespace gx::app {

class LazyGatewayLog final : public OperationRecorder {
 public:
  // where: a file or a server in libpq's form; empty for the default file.
  LazyGatewayLog(const params::FieldLabels* labels, Lang lang, QString where);

  // The log, opened at the first call. One that would not open is not tried
  // again here (a locked file would hold up every operation); isOpen() and
  // error() say so, and open() on it tries again.
  [[nodiscard]] gatelog::GatewayLog& log();
  // Whether the first use has happened.
  [[nodiscard]] bool tried() const { return tried_; }

  void record(const OperationReport& report) override { log().record(report); }
  [[nodiscard]] QString warning() const override { return log_.warning(); }

 private:
  gatelog::GatewayLog log_;
  QString where_;
  bool tried_ = false;
};

}  // namespace gx::app

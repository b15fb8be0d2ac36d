#pragma once
// The gateway log as the window holds it: opened at its first use (the first
// recorded operation, or the log page's first showing), not at start-up, so
// a large or slow log costs the start nothing. With a team server named, the
// station's records go to it by themselves after the operations (TeamPush).
#include <QString>
#include <memory>

#include "gatelog/gatewaylog.h"
#include "gatelog/teampush.h"

namespace gx {
class Clock;
}

namespace gx::app {

class LazyGatewayLog final : public OperationRecorder {
 public:
  // where: a file or a server in libpq's form; empty for the default file.
  LazyGatewayLog(const params::FieldLabels* labels, Lang lang, QString where);
  ~LazyGatewayLog() override;

  // The log, opened at the first call. One that would not open is not tried
  // again here (a locked file would hold up every operation); isOpen() and
  // error() say so, and open() on it tries again.
  [[nodiscard]] gatelog::GatewayLog& log();
  // Whether the first use has happened.
  [[nodiscard]] bool tried() const { return tried_; }

  // Records made here go on to server (a PostgreSQL server, or a shared file) after each operation; nothing
  // when server is empty or is where the log itself is. Before the first record.
  void pushTo(Clock& clock, const QString& server);
  // The pushes to the team server; null without one.
  [[nodiscard]] gatelog::TeamPush* teamPush() const { return push_.get(); }

  void record(const OperationReport& report) override;
  [[nodiscard]] QString warning() const override { return log_.warning(); }

 private:
  const params::FieldLabels* labels_;
  Lang lang_;
  gatelog::GatewayLog log_;
  QString where_;
  bool tried_ = false;
  std::unique_ptr<gatelog::TeamPush> push_;
};

}  // namespace gx::app

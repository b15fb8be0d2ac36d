#include "app/lazylog.h"

namespace gx::app {

LazyGatewayLog::LazyGatewayLog(const params::FieldLabels* labels, Lang lang, QString where)
    : labels_(labels), lang_(lang), log_(labels, lang), where_(std::move(where)) {}

LazyGatewayLog::~LazyGatewayLog() = default;

gatelog::GatewayLog& LazyGatewayLog::log() {
  if (!tried_) {
    tried_ = true;
    // A log that does not open blocks nothing: records wait in the local spool, and the first says so.
    (void)log_.open(where_);
  }
  return log_;
}

void LazyGatewayLog::pushTo(Clock& clock, const QString& server) {
  push_.reset();
  const QString team = server.trimmed();
  // A log kept on the server itself has nothing to push.
  if (team.isEmpty() || gatelog::IsServerAddress(where_) || team == where_) return;
  push_ = std::make_unique<gatelog::TeamPush>(clock, gatelog::TeamPush::Between(where_, team, labels_, lang_), lang_);
}

void LazyGatewayLog::record(const OperationReport& report) {
  log().record(report);
  if (push_) push_->recorded();
}

}  // namespace gx::app

#include "app/lazylog.h"

namespace gx::app {

LazyGatewayLog::LazyGatewayLog(const params::FieldLabels* labels, Lang lang, QString where)
    : log_(labels, lang), where_(std::move(where)) {}

gatelog::GatewayLog& LazyGatewayLog::log() {
  if (!tried_) {
    tried_ = true;
    // A log that does not open blocks nothing: records wait in the local spool, and the first says so.
    (void)log_.open(where_);
  }
  return log_;
}

}  // namespace gx::app

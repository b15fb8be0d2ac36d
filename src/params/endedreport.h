#pragma once
// The gateway log's report of an operation that ended with a one-line
// message, as the command line and the site job give it: a message that
// says no answer came (a time-out) is kept as such, any other failure as
// failed at its first step.
#include <QString>

#include "engine/operationrecorder.h"
#include "params/image.h"

namespace gx::params {

[[nodiscard]] inline OperationReport EndedReport(Operation op, bool ok, const QString& message, const QString& port,
                                                 const GatewayIdentity& identity, const ImageBytes* image,
                                                 const QString& detail) {
  OperationReport r;
  r.operation = op;
  const QString text = message.toLower();
  r.outcome = ok ? OperationOutcome::Success
              : (text.contains(QStringLiteral("timeout")) || text.contains(QStringLiteral("超时")) ||
                 text.contains(QStringLiteral("no answer")) || text.contains(QStringLiteral("没有应答")))
                  ? OperationOutcome::TimedOut
                  : OperationOutcome::Failed;
  r.failedStep = ok ? 0 : 1;
  r.port = port;
  r.identity = identity;
  r.message = message;
  r.detail = detail;
  if (image) r.image = QByteArray(reinterpret_cast<const char*>(image->data()), kImageSize);
  return r;
}

}  // namespace gx::params

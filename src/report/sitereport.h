#pragma once
// The commissioning report: what a site holds, printed on A4 as a PDF by
// Qt's own writer, in either language. The site's name, date, installer and
// notes; the gateway's identity, signal and settings page by page as the
// window captions them; the terminal table with current values; a chart per
// terminal whose history was read; and the gateway's last verify.
//
//   report::ReportInput in{site, QDateTime::currentDateTime(), report::LastVerify(log, site.identity.imei), {}};
//   const QString why = report::SaveReport(path, in, ui::windowFieldLabels(), Lang::English);
//
// Painting text needs a QGuiApplication (the offscreen platform will do).
#include <QDateTime>
#include <QList>
#include <QString>
#include <map>

#include "base/captionset.h"
#include "params/safewrite.h"
#include "site/sitefile.h"

class QIODevice;

namespace gx::gatelog {
class GatewayLog;
}

namespace gx::report {

struct HistoryPoint {
  QDateTime at;
  double temperature = 0;
  double humidity = 0;
};

// The gateway's last verify as the gateway log holds it; known false: never verified.
struct VerifyResult {
  bool known = false;
  bool ok = false;
  QDateTime at;  // with the station's offset
  QString message;
};

struct ReportInput {
  site::Site site;
  QDateTime madeAt;
  VerifyResult verify;
  std::map<int, QList<HistoryPoint>> history;  // by terminal number; none: no chart
};

// The latest verify the log holds for the gateway of that IMEI.
[[nodiscard]] VerifyResult LastVerify(const gatelog::GatewayLog& log, const QString& imei);
// One line that says the verify result, as the report prints it.
[[nodiscard]] QString VerifyText(const VerifyResult& v, Lang lang);

// Paints the report into out (open for writing); the number of pages.
int RenderReport(QIODevice& out, const ReportInput& in, const params::FieldLabels& labels, Lang lang);
// The whole PDF or nothing (an earlier file stays as it was); the platform's
// reason on failure, empty on success.
[[nodiscard]] QString SaveReport(const QString& path, const ReportInput& in, const params::FieldLabels& labels,
                                 Lang lang);

}  // namespace gx::report

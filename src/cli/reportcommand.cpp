/*
 * Loads a site file, adds the last verify result recorded in the gateway log for the site's IMEI,
 * and saves everything as a PDF report, returning a LogRun with text and JSON. A failure to load
 * or to save sets run.error, and the JSON then gets ok false and the error. The report's details,
 * such as the IMEI, the terminal count and the verify state, are added only on success.
 */
#include "cli/reportcommand.h"

#include <QDateTime>

#include "gatelog/gatewaylog.h"
#include "report/sitereport.h"
#include "tables/fieldlabels.h"

namespace gx::cli {

LogRun RunReportCommand(const Options& o) {
  const auto in = [&o](const char* chinese, const char* english) {
    return QString::fromUtf8(o.lang == Lang::Chinese ? chinese : english);
  };
  LogRun run;
  run.json = {{QStringLiteral("command"), CommandName(o.command)}, {QStringLiteral("file"), o.file}};
  report::ReportInput input;
  site::ReadResult r = site::LoadSite(o.file);
  // A load error is prefixed with the file's path and written in the chosen language.
  if (const site::SiteError* e = std::get_if<site::SiteError>(&r)) {
    run.error = o.file + QStringLiteral(": ") + e->message(o.lang);
  } else {
    input.site = std::get<site::Site>(std::move(r));
    input.madeAt = QDateTime::currentDateTime();
    // The verify result comes from the log; a log that cannot be opened leaves the site "not verified".
    gatelog::GatewayLog log(&ui::windowFieldLabels(), o.lang);
    // When the log fails to open, input.verify keeps its default and the report is still saved.
    if (log.open(o.db)) input.verify = report::LastVerify(log, input.site.identity.imei);
    const QString why = report::SaveReport(o.out, input, ui::windowFieldLabels(), o.lang);
    if (!why.isEmpty()) run.error = in("无法保存 %1: %2", "cannot save %1: %2").arg(o.out, why);
  }
  run.ok = run.error.isEmpty();
  run.json.insert(QStringLiteral("ok"), run.ok);
  if (!run.ok) {
    run.json.insert(QStringLiteral("error"), run.error);
    return run;
  }
  const QString verify = report::VerifyText(input.verify, o.lang);
  run.text = in("报告已保存 %1: IMEI %2, %3 个终端, %4\n", "report saved to %1: IMEI %2, %3 terminals, %4\n")
                 .arg(o.out, input.site.identity.imei)
                 .arg(input.site.terminals.size())
                 .arg(verify);
  run.json.insert(QStringLiteral("out"), o.out);
  run.json.insert(QStringLiteral("imei"), input.site.identity.imei);
  run.json.insert(QStringLiteral("terminals"), int(input.site.terminals.size()));
  // True only when a verify result is known and it passed.
  run.json.insert(QStringLiteral("verified"), input.verify.known && input.verify.ok);
  run.json.insert(QStringLiteral("verify"), verify);
  return run;
}

}  // namespace gx::cli

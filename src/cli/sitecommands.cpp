// The session's whole-installation commands: site read, site diff and site
// write, each the site job the window runs too, waited for to its end.
#include <QFileInfo>

#include "cli/enginetexts.h"
#include "cli/session.h"
#include "gatelog/gatewaylog.h"
#include "site/sitejob.h"
#include "tables/fieldlabels.h"

namespace gx::cli {

namespace {
// A site write reads the whole site twice and writes up to every terminal.
constexpr int kSiteLimitMs = 60 * 60'000;
}  // namespace

// Returns nullopt with into filled on success. On an error it returns a failed outcome whose
// message is "file: " followed by the error in the run's language.
std::optional<Outcome> Session::loadSite(const QString& file, site::Site& into) const {
  site::ReadResult r = site::LoadSite(file);
  if (const site::SiteError* e = std::get_if<site::SiteError>(&r))
    return Outcome{false, file + QStringLiteral(": ") + e->message(captions_.lang()), {}};
  into = std::get<site::Site>(std::move(r));
  return std::nullopt;
}

site::JobOutcome Session::runSiteJob(const std::function<void(site::SiteJob&)>& start) {
  // The job shares the session's engine and dialogs, so it works on the same open port and fields
  // as the other commands.
  site::SiteJob job(*comm_, dialogs_, ui::windowFieldLabels());
  const Lang lang = captions_.lang();
  job.engineText = [lang](const QString& text) { return EngineText(text, lang); };
  // Job counts pass through unchanged, so a site job's progress is counting whenever its done is 0
  // or more.
  job.progress = [this](const site::JobProgress& p) {
    if (progress) progress({p.text, p.done, p.total});
  };
  job.confirm = confirm;
  job.recorder = log;
  job.port = port_;
  std::optional<site::JobOutcome> result;
  job.finished = [&result](const site::JobOutcome& o) { result = o; };
  start(job);
  // A wait that runs out, or ends without a result, yields a job outcome carrying only the
  // did-not-end message.
  if (!wait_([&result] { return result.has_value(); }, kSiteLimitMs) || !result) {
    site::JobOutcome stuck;
    stuck.message = tr("站点: 没有结束", "site: did not end");
    return stuck;
  }
  return *result;
}

Outcome Session::siteRead(const QString& out) {
  // completeBaseName drops only the last suffix: "/data/plant.a.json" gives "plant.a".
  const QString name = siteName.isEmpty() ? QFileInfo(out).completeBaseName() : siteName;
  const site::JobOutcome o = runSiteJob([&name](site::SiteJob& job) { job.read(name); });
  if (!o.ok) return {false, o.message, o.data};
  const site::Site& s = o.site;
  // SaveSite returns an empty text on success and the reason otherwise.
  const QString why = site::SaveSite(out, s);
  if (!why.isEmpty()) return {false, tr("无法保存 %1: %2", "cannot save %1: %2").arg(out, why), {}};
  Outcome r{true,
            tr("站点已保存 %1: IMEI %2, %3 个 KX-TH 终端, %4 个 KX-RS 配置",
               "site saved to %1: IMEI %2, %3 KX-TH terminals, %4 KX-RS settings")
                .arg(out, s.identity.imei)
                .arg(s.terminals.size())
                .arg(s.serial.size()),
            o.data};
  r.data.insert(QStringLiteral("file"), out);
  return r;
}

Outcome Session::siteDiff(const QString& file) {
  site::Site wanted;
  // A file that cannot be read is refused before any exchange with the gateway.
  if (std::optional<Outcome> refused = loadSite(file, wanted)) return *refused;
  const site::JobOutcome o = runSiteJob([&](site::SiteJob& job) { job.compare(wanted, file); });
  return {o.ok, o.message, o.data};
}

Outcome Session::siteWrite(const QString& file) {
  site::Site wanted;
  // As in siteDiff, a bad file stops the command before anything is read or written.
  if (std::optional<Outcome> refused = loadSite(file, wanted)) return *refused;
  const site::JobOutcome o = runSiteJob([&](site::SiteJob& job) { job.write(wanted, file); });
  return {o.ok, o.message, o.data};
}

}  // namespace gx::cli

/*
 * Runs the command-line log, diff and push commands against the gateway log, plus the push made
 * after a run of gateway commands. RunLogCommand opens the log the options name, then does one of
 * four things: lists gateways, lists one gateway's records, compares the settings of two records,
 * or pushes unsent records to a team server. Each branch fills a terminal table or line and a JSON
 * object in LogRun. Every error goes through one path that sets ok false and stores the error in
 * both. PushAfterRun pushes only when a server is named and differs from the local log, and turns
 * a failure into a warning. RestoreRefusal checks that a named record holds settings.
 */
#include "cli/logcommands.h"

#include <QJsonArray>

#include "gatelog/gatewaylog.h"
#include "tables/fieldlabels.h"

namespace gx::cli {

namespace {

using gatelog::GatewayLog;

// The time is converted to the computer's local zone before formatting.
QString when(const QDateTime& utc) { return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Rows as columns padded to their widest cell; Chinese characters take two columns on a terminal.
QString table(const QList<QStringList>& rows) {
  const auto columns = [](const QString& text) {
    qsizetype n = 0;
    // Any UTF-16 unit at or above U+1100 counts as two columns: 温度 is 4 wide, and so is "IMEI".
    for (const QChar ch : text) n += ch.unicode() >= 0x1100 ? 2 : 1;
    return n;
  };
  QList<qsizetype> width;
  for (const QStringList& r : rows)
    for (qsizetype i = 0; i < r.size(); ++i) {
      // Rows may differ in length; width grows to match the longest row.
      if (width.size() <= i) width.push_back(0);
      width[i] = std::max(width[i], columns(r[i]));
    }
  QString out;
  for (const QStringList& r : rows) {
    QString line;
    for (qsizetype i = 0; i < r.size(); ++i) {
      line += r[i];
      // Every cell but the last is padded to its column's width plus two spaces: in a 6-wide
      // column, a 4-wide cell gets 4 spaces. The last cell has no trailing blanks.
      if (i + 1 < r.size()) line += QString(width[i] - columns(r[i]) + 2, QLatin1Char(' '));
    }
    out += line + QLatin1Char('\n');
  }
  return out;
}

QJsonObject summaryJson(const gatelog::GatewaySummary& g) {
  return {{QStringLiteral("key"), g.key},
          {QStringLiteral("imei"), g.imei},
          {QStringLiteral("model"), g.model},
          {QStringLiteral("version"), g.version},
          {QStringLiteral("deviceId"), g.deviceId},
          {QStringLiteral("description"), g.description},
          {QStringLiteral("port"), g.port},
          {QStringLiteral("lastSeen"), g.lastSeen.toString(Qt::ISODateWithMs)},
          {QStringLiteral("lastOperation"), gatelog::OperationName(g.lastOperation)},
          {QStringLiteral("lastOutcome"), gatelog::OutcomeName(g.lastOutcome)},
          {QStringLiteral("records"), g.records}};
}

QJsonObject recordJson(const gatelog::LogRecord& r) {
  return {{QStringLiteral("id"), r.id},
          {QStringLiteral("utc"), r.utc.toString(Qt::ISODateWithMs)},
          {QStringLiteral("local"), r.local},
          {QStringLiteral("user"), r.user},
          {QStringLiteral("host"), r.host},
          {QStringLiteral("tool"), r.tool},
          {QStringLiteral("port"), r.port},
          {QStringLiteral("operation"), gatelog::OperationName(r.operation)},
          {QStringLiteral("outcome"), gatelog::OutcomeName(r.outcome)},
          {QStringLiteral("failedStep"), r.failedStep},
          {QStringLiteral("imei"), r.imei},
          {QStringLiteral("model"), r.model},
          {QStringLiteral("version"), r.version},
          {QStringLiteral("deviceId"), r.deviceId},
          {QStringLiteral("description"), r.description},
          {QStringLiteral("hasImage"), r.hasImage()},
          {QStringLiteral("message"), r.message},
          {QStringLiteral("detail"), r.detail}};
}

}  // namespace

AfterRunPush PushAfterRun(const Options& o, const QString& serverFromSettings) {
  const auto in = [&o](const char* cn, const char* en) { return QString::fromUtf8(o.lang == Lang::Chinese ? cn : en); };
  AfterRunPush out;
  // --server takes precedence over the settings, and the blanks around either are trimmed.
  const QString server = (o.server.isEmpty() ? serverFromSettings : o.server).trimmed();
  // A log kept on the server itself has nothing to push.
  if (server.isEmpty() || gatelog::IsServerAddress(o.db) || server == o.db) return out;
  // tried is set only after those checks, so a run with no server, or with the log on the server,
  // reports no push at all.
  out.tried = true;
  GatewayLog log(&ui::windowFieldLabels(), o.lang);
  // Two logs: the local one named by --db, and the team server's log that receives the push.
  GatewayLog team(&ui::windowFieldLabels(), o.lang);
  team.setSpoolPath(QString());  // nothing is recorded on the way: no spool of its own
  gatelog::PushResult p;
  if (!log.open(o.db))
    p.error = log.error();
  else if (log.unpushed(server) == 0)
    p.ok = true;  // nothing waits: the server is not even asked
  else if (!team.open(server))
    p.error = team.error();
  else
    p = log.push(team);
  // sent and already come from the push result, or from PushResult's defaults when no push was
  // made.
  out.ok = p.ok;
  out.sent = p.sent;
  out.json = {{QStringLiteral("server"), server},
              {QStringLiteral("ok"), p.ok},
              {QStringLiteral("sent"), p.sent},
              {QStringLiteral("already"), p.already}};
  if (!p.ok) {
    out.warning = in("团队服务器无法接收本机的记录 (%1): 记录保留在本机, 下次运行或 gx90cli push 时推送",
                     "the team server cannot take this station's records (%1): they stay on this computer and go "
                     "with the next run or gx90cli push")
                      .arg(p.error.simplified());
    // The JSON error holds the whole warning, not only the server's error text.
    out.json.insert(QStringLiteral("error"), out.warning);
  }
  return out;
}

QString RestoreRefusal(const Options& o) {
  const auto in = [&o](const char* cn, const char* en) { return QString::fromUtf8(o.lang == Lang::Chinese ? cn : en); };
  // This log is opened without field labels, since only the record lookup is used.
  GatewayLog log(nullptr, o.lang);
  if (!log.open(o.db)) return log.error();
  // value(0) reads the first id without indexing past an empty list.
  if (!log.image(o.ids.value(0)))
    return in("日志中没有带参数的记录 %1", "the log holds no record %1 with settings").arg(o.ids.value(0));
  // An empty string means restore may go ahead.
  return {};
}

LogRun RunLogCommand(const Options& o, const QString& serverFromSettings) {
  const auto in = [&o](const char* cn, const char* en) { return QString::fromUtf8(o.lang == Lang::Chinese ? cn : en); };
  LogRun run;
  run.json = {{QStringLiteral("command"), CommandName(o.command)}};
  // failed marks run as failed in both its fields and its JSON and returns it, so each error path
  // is a single return.
  const auto failed = [&](const QString& why) {
    run.ok = false;
    run.error = why;
    run.json.insert(QStringLiteral("ok"), false);
    run.json.insert(QStringLiteral("error"), why);
    return run;
  };
  GatewayLog log(&ui::windowFieldLabels(), o.lang);
  if (!log.open(o.db)) return failed(log.error());
  // db holds where the log actually opened, as where() reports it.
  run.json.insert(QStringLiteral("db"), log.where());

  // log without --imei lists every gateway; with --imei, it lists that gateway's records.
  if (o.command == Command::Log && o.imei.isEmpty()) {
    QList<QStringList> rows{{in("IMEI", "IMEI"), in("型号", "model"), in("设备ID", "device ID"),
                             in("设备描述", "description"), in("最后一次", "last seen"), in("操作", "operation"),
                             in("结果", "outcome"), in("记录", "records")}};
    QJsonArray list;
    for (const gatelog::GatewaySummary& g : log.gateways()) {
      // A gateway with no IMEI is shown by the port it was seen on; a negative device id shows
      // blank.
      rows.push_back({g.imei.isEmpty() ? in("(未识别, %1)", "(unidentified, %1)").arg(g.port) : g.imei,
                      (g.model + QLatin1Char(' ') + g.version).trimmed(),
                      g.deviceId < 0 ? QString() : QString::number(g.deviceId), g.description, when(g.lastSeen),
                      gatelog::OperationText(g.lastOperation, o.lang), gatelog::OutcomeText(g.lastOutcome, 0, o.lang),
                      QString::number(g.records)});
      list.append(summaryJson(g));
    }
    run.text = table(rows);
    run.json.insert(QStringLiteral("gateways"), list);
  } else if (o.command == Command::Log) {
    const QList<gatelog::LogRecord> records = log.timeline(o.imei);
    if (records.isEmpty())
      return failed(in("日志中没有 IMEI 为 %1 的网关", "the log knows no gateway of IMEI %1").arg(o.imei));
    QList<QStringList> rows{{in("记录", "record"), in("时间", "time"), in("操作", "operation"), in("结果", "outcome"),
                             in("用户", "user"), in("串口", "port"), in("设备ID", "device ID"),
                             in("参数", "settings")}};
    QJsonArray list;
    for (const gatelog::LogRecord& r : records) {
      // Record ids are cut to 8 characters, the prefix that diff also accepts.
      rows.push_back({r.id.left(8), when(r.utc), gatelog::OperationText(r.operation, o.lang),
                      gatelog::OutcomeText(r.outcome, r.failedStep, o.lang), r.user + QLatin1Char('@') + r.host, r.port,
                      r.deviceId < 0 ? QString() : QString::number(r.deviceId),
                      r.hasImage() ? in("有", "yes") : QString()});
      list.append(recordJson(r));
    }
    run.text = table(rows);
    run.json.insert(QStringLiteral("imei"), o.imei);
    run.json.insert(QStringLiteral("records"), list);
  } else if (o.command == Command::Diff) {
    // diff reads two ids from the options, ids[0] and ids[1].
    const auto changes = log.diff(o.ids[0], o.ids[1], o.lang);
    // No result means that either record lacks settings; a result with no changes prints as "the
    // same" further down.
    if (!changes)
      return failed(in("日志中 %1 或 %2 没有参数 (记录编号或其前 8 位)",
                       "the log holds no settings for %1 or %2 (a record id, or its first 8 characters)")
                        .arg(o.ids[0], o.ids[1]));
    QList<QStringList> rows{{in("页面", "page"), in("参数", "field"), o.ids[0], o.ids[1]}};
    QJsonArray list;
    for (const params::FieldChange& c : *changes) {
      rows.push_back({c.page, c.caption, c.before, c.after});
      list.append(QJsonObject{{QStringLiteral("field"), c.field},
                              {QStringLiteral("page"), c.page},
                              {QStringLiteral("caption"), c.caption},
                              {QStringLiteral("before"), c.before},
                              {QStringLiteral("after"), c.after}});
    }
    run.text = changes->isEmpty() ? in("两个版本相同\n", "the two versions are the same\n") : table(rows);
    run.json.insert(QStringLiteral("changes"), list);
  } else if (o.command == Command::Push) {
    // --server takes precedence over the settings' server.
    const QString server = o.server.isEmpty() ? serverFromSettings : o.server;
    if (server.isEmpty())
      return failed(in("push 需要 --server (或设置中的 gatelog/server)",
                       "push needs --server (or gatelog/server in the settings)"));
    GatewayLog team(&ui::windowFieldLabels(), o.lang);
    team.setSpoolPath(QString());  // nothing is recorded on the way: no spool of its own
    if (!team.open(server)) return failed(team.error());
    // push sends what the team log lacks and counts what was sent, already there or skipped. These
    // counts go into the JSON even when the push fails.
    const gatelog::PushResult p = log.push(team);
    run.json.insert(QStringLiteral("sent"), p.sent);
    run.json.insert(QStringLiteral("already"), p.already);
    run.json.insert(QStringLiteral("skipped"), p.skipped);
    if (!p.ok) return failed(p.error);
    run.text = in("已推送 %1 条记录, %2 条服务器已有", "%1 record(s) sent, %2 already on the server\n")
                   .arg(p.sent)
                   .arg(p.already);
    // The Chinese text lacks the final newline the English one has, so it is added here.
    if (o.lang == Lang::Chinese) run.text += QLatin1Char('\n');
  }
  // Reaching here means the chosen branch succeeded; a command matching no branch also ends ok,
  // with empty text.
  run.ok = true;
  run.json.insert(QStringLiteral("ok"), true);
  return run;
}

}  // namespace gx::cli

// The session's whole-installation commands: site read, site diff and site write.
#include <QFileInfo>
#include <QJsonArray>

#include "base/clock.h"
#include "cli/session.h"
#include "engine/commform.h"
#include "gatelog/gatewaylog.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "profiles/backupprofile.h"
#include "records/currentvalue.h"
#include "site/sitediff.h"
#include "site/sitefile.h"
#include "tables/fieldlabels.h"
#include "terminals/kx2.h"

namespace gx::cli {

namespace {

constexpr int kExchangeLimitMs = 60'000;
// The blocks of a site read: the image, two per KX-TH record, one per KX-RS
// setting, and the current-value table.
constexpr int kTerminalCount = kx2::kLastTerminal - kx2::kFirstTerminal + 1;
constexpr int kSiteBlocks = params::kImageSteps + 2 * kTerminalCount + kTerminalCount;
constexpr int kSiteBlocksWithValues = kSiteBlocks + 2;
constexpr char kReadAllDone[] = "All records to read";

QJsonArray differencesJson(const QList<site::SiteDifference>& list) {
  QJsonArray out;
  for (const site::SiteDifference& d : list) {
    static const char* const parts[] = {"gateway", "kx-th", "kx-rs"};
    out.append(QJsonObject{{QStringLiteral("part"), QLatin1String(parts[int(d.part)])},
                           {QStringLiteral("terminal"), d.terminal},
                           {QStringLiteral("field"), d.field},
                           {QStringLiteral("caption"), d.caption},
                           {QStringLiteral("before"), d.before},
                           {QStringLiteral("after"), d.after}});
  }
  return out;
}

}  // namespace

std::optional<Outcome> Session::loadSite(const QString& file, site::Site& into) const {
  site::ReadResult r = site::LoadSite(file);
  if (const site::SiteError* e = std::get_if<site::SiteError>(&r))
    return Outcome{false, file + QStringLiteral(": ") + e->message(captions_.lang()), {}};
  into = std::get<site::Site>(std::move(r));
  return std::nullopt;
}

Outcome Session::readSite(site::Site& s, bool withValues, int& done, int total) {
  CommForm* c = comm_.get();
  // The count at least once a second, as the record reads give theirs; not per block.
  QDateTime told;
  const auto counted = [&](int blocks) {
    done = blocks;
    const QDateTime now = clock_.now();
    if (told.isValid() && told.msecsTo(now) < 1000 && blocks != total) return;
    told = now;
    if (progress)
      progress({tr("正在读取站点: 第 %1 块, 共 %2 块", "reading the site: %1 of %2 blocks").arg(done).arg(total), done,
                total});
  };
  const int start = done;
  counted(start);
  const Outcome who = info();
  if (!who.ok) return who;
  s.identity = {who.data.value(QStringLiteral("imei")).toString().trimmed(),
                who.data.value(QStringLiteral("model")).toString(),
                who.data.value(QStringLiteral("version")).toString()};
  s.signal = who.data.value(QStringLiteral("signal")).toString();

  const Outcome image = readIntoFields();
  if (!image.ok) return image;
  s.image = ParameterImageOf(*comm_).bytes;
  s.gatewayReadAt = clock_.now();
  counted(start + params::kImageSteps);

  if (withValues) {
    const Outcome time = readTime();
    if (!time.ok) return time;
    s.gatewayClock = QDateTime::fromString(time.data.value(QStringLiteral("time")).toString(), Qt::ISODate);
  }

  // Every terminal in one read-all; each record is kept as it comes.
  tsingleregisterKx2* reader = c->command<Slot::singleregisterKx2>();
  s.terminals.clear();
  int records = 0;
  const int base = start + params::kImageSteps;
  reader->onRecord = [&](uint16_t n, const kx2::Record& r) {
    ++records;
    if (r[0] != kx2::kNoTerminal) s.terminals.push_back({int(n), r, std::nullopt});
  };
  step(tr("正在读取全部 KX-TH 终端", "reading every KX-TH terminal"));
  exchange([c] { ReadAllTerminalsOf(*c); }, [reader] { return reader->readingAll() || reader->running(); },
           kx2::kLastTerminal * kExchangeLimitMs / 10,
           [&] {
             if (base + 2 * records != done) counted(base + 2 * records);
           });
  reader->onRecord = nullptr;
  const Outcome all = judge(QString::fromLatin1(kReadAllDone), tr("KX-TH 终端", "KX-TH terminals"));
  if (!all.ok) return all;
  s.terminalsReadAt = clock_.now();
  counted(base + 2 * kTerminalCount);

  // KX-RS settings: one block each.
  tSlaveKx2* serial = c->command<Slot::SlaveKx2>();
  s.serial.clear();
  for (int n = kx2::kFirstTerminal; n <= kx2::kLastTerminal; ++n) {
    fields_.setText(QStringLiteral("ComboBox2"), QString::number(n));
    exchange([c] { ReadKxRs(*c); }, [serial] { return serial->running(); }, kExchangeLimitMs);
    const Outcome o = judge(captions_(Txt::MsgSuccess), tr("KX-RS 终端 %1", "KX-RS terminal %1").arg(n));
    if (!o.ok) return o;
    if (serial->readByte(0) != 0xFF) s.serial.push_back({n, serial->readByte(0)});
    counted(base + 2 * kTerminalCount + n);
  }
  s.serialReadAt = clock_.now();

  if (withValues) {
    treg_currentvalue* values = c->command<Slot::reg_currentvalue>();
    step(tr("正在读取当前值", "reading the current values"));
    exchange([values] { values->ReadCurrentValues(); }, [values] { return values->running(); }, kExchangeLimitMs);
    const Outcome o = judge(captions_(Txt::MsgCurrentValuesRead), tr("当前值", "current values"));
    if (!o.ok) return o;
    const auto& table = values->table();
    const auto tenths = [&](int at) { return int16_t(uint16_t(table[size_t(at)] | table[size_t(at + 1)] << 8)); };
    for (site::Terminal& t : s.terminals) {
      const int i = t.number - 1;
      t.current = site::CurrentValue{tenths(4 * i), tenths(4 * i + 2)};
    }
    s.valuesReadAt = clock_.now();
    counted(total);
  }
  return {true, {}, {}};
}

Outcome Session::siteRead(const QString& out) {
  site::Site s;
  s.name = siteName.isEmpty() ? QFileInfo(out).completeBaseName() : siteName;
  int done = 0;
  const Outcome o = readSite(s, true, done, kSiteBlocksWithValues);
  if (!o.ok) return o;
  const QString why = site::SaveSite(out, s);
  if (!why.isEmpty()) return {false, tr("无法保存 %1: %2", "cannot save %1: %2").arg(out, why), {}};
  Outcome r{true,
            tr("站点已保存 %1: IMEI %2, %3 个 KX-TH 终端, %4 个 KX-RS 配置",
               "site saved to %1: IMEI %2, %3 KX-TH terminals, %4 KX-RS settings")
                .arg(out, s.identity.imei)
                .arg(s.terminals.size())
                .arg(s.serial.size()),
            {}};
  QJsonArray numbers;
  for (const site::Terminal& t : s.terminals) numbers.append(t.number);
  r.data.insert(QStringLiteral("file"), out);
  r.data.insert(QStringLiteral("imei"), s.identity.imei);
  r.data.insert(QStringLiteral("terminals"), numbers);
  r.data.insert(QStringLiteral("serialSettings"), int(s.serial.size()));
  return r;
}

Outcome Session::siteDiff(const QString& file) {
  site::Site wanted;
  if (std::optional<Outcome> refused = loadSite(file, wanted)) return *refused;
  site::Site held;
  int done = 0;
  const Outcome o = readSite(held, false, done, kSiteBlocks);
  if (!o.ok) return o;
  const QList<site::SiteDifference> differ = site::DiffSites(held, wanted, ui::windowFieldLabels(), captions_.lang());
  Outcome r;
  r.data.insert(QStringLiteral("differences"), differencesJson(differ));
  if (differ.isEmpty()) {
    r.ok = true;
    r.message = tr("网关中的设置与站点 %1 相同", "the gateway holds the site %1").arg(file);
    return r;
  }
  QStringList parts;
  for (const site::SiteDifference& d : differ)
    parts << site::DifferenceText(d, captions_.lang(), tr("网关", "gateway"), tr("文件", "file"));
  r.message = (differ.size() == 1 ? tr("1 处不同: ", "1 difference: ")
                                  : tr("%1 处不同: ", "%1 differences: ").arg(differ.size())) +
              parts.join(QStringLiteral("; "));
  return r;
}

namespace {

QString differencesText(const QList<site::SiteDifference>& list, Lang lang, const QString& before,
                        const QString& after) {
  QStringList parts;
  for (const site::SiteDifference& d : list) parts << site::DifferenceText(d, lang, before, after);
  return parts.join(QStringLiteral("; "));
}

}  // namespace

Outcome Session::siteWrite(const QString& file) {
  site::Site wanted;
  if (std::optional<Outcome> refused = loadSite(file, wanted)) return *refused;
  const Lang lang = captions_.lang();
  const QString what = tr("站点写入", "site write");
  int done = 0;
  const int total = 2 * kSiteBlocks;
  site::Site held;
  if (const Outcome o = readSite(held, false, done, total); !o.ok) {
    record(Operation::Write, o, held.identity, nullptr, file);
    return o;
  }
  const GatewayIdentity id = held.identity;
  // Cloning onto a replacement is what a site file is for, but writing one
  // gateway's site onto another by mistake must not pass unnoticed.
  const bool otherGateway = !wanted.identity.imei.isEmpty() && wanted.identity.imei != id.imei;
  const QString origin = otherGateway ? tr("站点 %1 (来自 IMEI %2) 写入 IMEI %3", "site %1 (from IMEI %2) onto IMEI %3")
                                            .arg(file, wanted.identity.imei, id.imei)
                                      : tr("站点 %1", "site %1").arg(file);
  Outcome result;
  result.data.insert(QStringLiteral("imei"), id.imei);
  result.data.insert(QStringLiteral("fileImei"), wanted.identity.imei);
  if (otherGateway) {
    const QString question = tr("站点文件 %1 来自另一个网关 (IMEI %2); 此网关的 IMEI 是 %3。写入此网关吗?",
                                "The site file %1 comes from another gateway (IMEI %2); this gateway's IMEI is "
                                "%3. Write it onto this gateway?")
                                 .arg(file, wanted.identity.imei, id.imei);
    if (!confirm || !confirm(question)) {
      const Outcome o{false,
                      tr("站点写入: 另一网关的站点未确认, 没有写入",
                         "site write: another gateway's site not confirmed, nothing written"),
                      result.data};
      record(Operation::Write, o, id, nullptr, origin);
      return o;
    }
  }

  const QList<site::SiteDifference> changes = site::DiffSites(held, wanted, ui::windowFieldLabels(), lang);
  result.data.insert(QStringLiteral("changes"), differencesJson(changes));
  if (changes.isEmpty()) {
    result.ok = true;
    result.message = tr("没有要改的, 没有写入", "nothing to change, nothing written");
    return result;
  }
  const QString list = differencesText(changes, lang, tr("原", "now"), tr("新", "new"));
  if (!confirm ||
      !confirm(tr("将改动 %1 处: %2。写入吗?", "%1 changes: %2. Write them?").arg(changes.size()).arg(list))) {
    result.message = tr("站点写入: 未确认, 没有写入", "site write: not confirmed, nothing written");
    return result;
  }

  // One backup of the whole site as the gateway held it, before anything is written.
  if (log) {
    OperationReport b;
    b.operation = Operation::Backup;
    b.port = port_;
    b.identity = id;
    b.message = tr("写入站点之前的整个站点", "the whole site before a site write");
    b.detail = QString::fromUtf8(site::WriteSite(held));
    b.image = QByteArray(reinterpret_cast<const char*>(held.image.data()), params::kImageSize);
    log->record(b);
  }

  CommForm* c = comm_.get();
  const auto failed = [&](const QString& message) {
    result.ok = false;
    result.message = message;
    record(Operation::Write, result, id, nullptr, origin);
    return result;
  };

  // The gateway's settings: the file's image as the pages show it, written
  // and read back by the safe write, with its own questions off (asked above).
  if (held.image != wanted.image) {
    step(tr("正在写入网关参数", "writing the gateway's settings"));
    ParameterImageOf(*comm_).bytes = wanted.image;
    ParameterImageOf(*comm_).SpreadOverFields(fields_, dialogs_);
    const params::FieldLabels& labels = ui::windowFieldLabels();
    params::SafeWriter writer(*comm_, labels, profiles::BackupProfileWriter(fields_, dialogs_, labels, captions_));
    writer.steps = {false, false, true};
    writer.recorder = log;
    writer.identity = id;
    writer.port = port_;
    std::optional<params::SafeWriteResult> written;
    writer.finished = [&written](const params::SafeWriteResult& r) { written = r; };
    exchange([&writer] { writer.Start(); }, [&] { return !written; }, 3 * kExchangeLimitMs);
    if (!written || (written->end != params::SafeWriteEnd::Verified && written->end != params::SafeWriteEnd::Written)) {
      Outcome why = judge(kAnyBox, tr("网关参数", "gateway settings"));
      if (written && written->end == params::SafeWriteEnd::Mismatch) {
        QStringList fields;
        for (const params::FieldChange& m : written->mismatches)
          fields << m.page + QStringLiteral(" / ") + (m.caption.isEmpty() ? m.field : m.caption);
        why.message =
            tr("网关参数读回不同: ", "gateway settings read back differ: ") + fields.join(QStringLiteral(", "));
      } else if (why.ok) {
        why.message = tr("网关参数: ", "gateway settings: ") + stoppedText();
      }
      return failed(what + QStringLiteral(": ") + why.message);
    }
  }

  // Then each terminal that differs, the whole record at once.
  const auto writeTerminal = [&](tsingleregisterKx2* writer, int n, std::span<const uint8_t> bytes, const QString& name,
                                 site::SiteDifference::Part part) -> std::optional<Outcome> {
    step(tr("正在写入%1", "writing %1").arg(name));
    writer->setTerminal(uint16_t(n));
    c->LockUi();
    exchange([writer, bytes] { writer->WriteBytes(bytes); }, [writer] { return writer->running(); }, kExchangeLimitMs);
    const Outcome o = judge(captions_(Txt::MsgSuccess), name);
    OperationReport r;
    r.operation = Operation::TerminalWrite;
    r.outcome = o.ok ? OperationOutcome::Success : OperationOutcome::Failed;
    r.failedStep = o.ok ? 0 : 1;
    r.port = port_;
    r.identity = id;
    r.message = o.message;
    r.detail = name;
    if (log) log->record(r);
    if (o.ok) return std::nullopt;
    QStringList fields;
    for (const site::SiteDifference& d : changes)
      if (d.part == part && d.terminal == n) fields << d.caption;
    return failed(what + QStringLiteral(": ") + o.message + QStringLiteral(" (") + fields.join(QStringLiteral(", ")) +
                  QLatin1Char(')'));
  };
  for (int n : site::DifferingTerminals(held, wanted)) {
    const kx2::Record record = site::WantedRecord(wanted, n);
    if (auto stop = writeTerminal(c->command<Slot::singleregisterKx2>(), n, record,
                                  tr("KX-TH 终端 %1", "KX-TH terminal %1").arg(n), site::SiteDifference::Part::KxTh))
      return *stop;
  }
  for (int n : site::DifferingSerial(held, wanted)) {
    const std::array<uint8_t, 1> setting{site::WantedSerial(wanted, n)};
    if (auto stop = writeTerminal(c->command<Slot::SlaveKx2>(), n, setting,
                                  tr("KX-RS 终端 %1", "KX-RS terminal %1").arg(n), site::SiteDifference::Part::KxRs))
      return *stop;
  }

  // Read back whole and compared with the file.
  step(tr("正在读回并比较", "reading back to compare"));
  site::Site back;
  done = kSiteBlocks;
  if (const Outcome o = readSite(back, false, done, total); !o.ok)
    return failed(what + tr(": 读回失败: ", ": the read-back failed: ") + o.message);
  const QList<site::SiteDifference> left = site::DiffSites(back, wanted, ui::windowFieldLabels(), lang);
  result.data.insert(QStringLiteral("mismatches"), differencesJson(left));
  if (!left.isEmpty())
    return failed(tr("已写入, 但读回的不同: ", "written, but the read-back differs: ") +
                  differencesText(left, lang, tr("读回", "read back"), tr("文件", "file")));
  result.ok = true;
  result.message =
      (changes.size() == 1
           ? tr("站点已写入并核对, 1 处改动", "site written and verified, 1 change")
           : tr("站点已写入并核对, %1 处改动", "site written and verified, %1 changes").arg(changes.size()));
  if (otherGateway) result.message += tr(" (来自 IMEI %1)", " (from IMEI %1)").arg(wanted.identity.imei);
  record(Operation::Verify, result, id, &back.image, origin);
  return result;
}

}  // namespace gx::cli

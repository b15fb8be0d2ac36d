/*
 * Runs site reads, compares and writes against a gateway through the CommForm engine without
 * blocking. Every device transfer goes through exchange(). exchange records how many dialog
 * messages exist, starts the transfer and polls on a timer until the engine is idle and the
 * transfer is done, a new message appears, or its time limit passes; then it runs its
 * continuation. judge() then turns the messages shown since that mark into a JobOutcome. readSite
 * chains these steps: identity, then the parameter image, then the clock (with values only), then
 * one read-all of the KX-TH terminals, then each KX-RS setting, then the current values (with
 * values only). write reads the site, diffs it, asks for confirmation, logs a backup, writes the
 * gateway image, writes the differing terminals and reads everything back to verify. begin and end
 * bracket each run: only one runs at a time, dialogs are held meanwhile, and the result goes out
 * through finished.
 */
#include "site/sitejob.h"

#include <QJsonArray>

#include "base/clock.h"
#include "base/fields.h"
#include "engine/commform.h"
#include "engine/devicecommands.h"
#include "params/endedreport.h"
#include "params/homepage.h"
#include "profiles/backupprofile.h"
#include "records/currentvalue.h"
#include "terminals/kx2.h"

namespace gx::site {

namespace {

// The longest any one transfer may take: the engine's own time-outs end
// every transfer long before; this only guards against a stuck run.
constexpr int kExchangeLimitMs = 60'000;
// How many terminal numbers exist, from kx2::kFirstTerminal to kLastTerminal inclusive.
constexpr int kTerminalCount = kx2::kLastTerminal - kx2::kFirstTerminal + 1;
// The box a successful read-all ends with; judge checks for this text.
constexpr char kReadAllDone[] = "All records to read";
// How often a running transfer is looked at.
constexpr int kPollMs = 1;

// The part names are indexed by the enum's order: Gateway, KxTh, KxRs.
QJsonArray differencesJson(const QList<SiteDifference>& list) {
  QJsonArray out;
  for (const SiteDifference& d : list) {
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

// All differences on one line, separated by "; ", for questions and failure messages.
QString differencesText(const QList<SiteDifference>& list, Lang lang, const QString& before, const QString& after) {
  QStringList parts;
  for (const SiteDifference& d : list) parts << DifferenceText(d, lang, before, after);
  return parts.join(QStringLiteral("; "));
}

// An outcome with ok set and nothing else filled in.
JobOutcome ok() {
  JobOutcome o;
  o.ok = true;
  return o;
}

}  // namespace

// Progress units for one site read. The image takes its steps, each terminal takes two during the
// read-all and one for its KX-RS setting, and the clock and current values add two. For 100
// numbers without values, that is kImageSteps + 300.
int SiteBlocks(bool withValues) {
  return params::kImageSteps + 2 * kTerminalCount + kTerminalCount + (withValues ? 2 : 0);
}

// The leading \x01 keeps this from matching any real message. judge treats it as "any box counts".
const QString SiteJob::kAnyBox = QStringLiteral("\x01any");

SiteJob::SiteJob(CommForm& comm, HeldDialogs& dialogs, const params::FieldLabels& labels)
    : comm_(comm), dialogs_(dialogs), labels_(labels) {
  // Created once and repeating. exchange starts it, and poll or end stops it.
  poll_ = comm_.clock.createTimer(kPollMs, false);
  poll_->onTick = [this] { poll(); };
}

SiteJob::~SiteJob() = default;

// Chinese text first, English second; the captions pick one by the current language.
QString SiteJob::tr(const char* chinese, const char* english) const { return comm_.captions.pick({chinese, english}); }

// Without an engineText translator, the engine's text is used as it stands.
QString SiteJob::engine(const QString& text) const { return engineText ? engineText(text) : text; }

// A done count of -1 marks a step with no count attached.
void SiteJob::step(const QString& text) const {
  if (progress) progress({text, -1, 0});
}

// Remembers whether dialogs were already held, so end can restore that state instead of clearing
// it. Setting toldMs_ to -1 lets the first count through.
void SiteJob::begin() {
  running_ = true;
  heldBefore_ = dialogs_.holding;
  dialogs_.holding = true;
  result_ = JobOutcome{};
  toldMs_ = -1;
}

// pending_ is cleared so a late tick finds nothing to run. finished is called last, after running_
// is false, so its handler may start the next run.
void SiteJob::end(JobOutcome outcome) {
  poll_->stop();
  pending_ = {};
  dialogs_.holding = heldBefore_;
  running_ = false;
  if (finished) finished(outcome);
}

// The mark is taken before start(), so any message the start itself shows counts for this step.
void SiteJob::exchange(const std::function<void()>& start, std::function<bool()> busy, int limitMs,
                       std::function<void()> then, std::function<void()> onWait) {
  mark_ = dialogs_.messages.size();
  pending_ = {std::move(busy), std::move(then), std::move(onWait), comm_.clock.nowMs() + limitMs};
  start();
  poll_->start();
}

// A tick with no pending continuation stops the timer; this happens after end or a finished
// exchange.
void SiteJob::poll() {
  if (!pending_.then) {
    poll_->stop();
    return;
  }
  // onWait runs on every tick; the read-all uses it to move the progress count as records arrive.
  if (pending_.onWait) pending_.onWait();
  const bool shown = dialogs_.messages.size() > mark_;
  // Done once nothing is awaited and the transfer is idle or has shown a box. If it never gets
  // there, the limit ends the wait anyway, and judge reports what was or was not shown.
  const bool over = !comm_.AnyAwaiting() && (!pending_.busy() || shown);
  if (!over && comm_.clock.nowMs() < pending_.untilMs) return;
  poll_->stop();
  // The continuation is moved out and pending_ cleared before the call, because the continuation
  // usually starts the next exchange, which fills pending_ again.
  std::function<void()> then = std::move(pending_.then);
  pending_ = {};
  then();
}

// Builds "where (why)" from the two status fields, or just "where" when there is no reason. The
// result may be empty when neither field has text.
QString SiteJob::stoppedText() const {
  const QString why = engine(comm_.fields.text(QStringLiteral("rzstspn2")).simplified());
  const QString where = engine(comm_.fields.text(QStringLiteral("rzstspn3")).simplified());
  return why.isEmpty() ? where : where + QStringLiteral(" (") + why + QLatin1Char(')');
}

// Success when the step showed the expected box (any box for kAnyBox, none
// for an empty text) and nothing else; the first other message otherwise.
JobOutcome SiteJob::judge(const QString& success, const QString& what) const {
  // When nothing was shown, the stopped text, or "no answer" if that is empty, serves as the
  // reason. A failure message reads "what: reason"; a success carries just "what".
  const std::optional<QString> why = dialogs_.failureSince(
      mark_, success, success == kAnyBox, [this](const QString& text) { return engine(text); },
      [this] {
        const QString stopped = stoppedText();
        return stopped.isEmpty() ? tr("没有应答", "no answer") : stopped;
      });
  JobOutcome o;
  o.ok = !why;
  o.message = why ? what + QStringLiteral(": ") + *why : what;
  return o;
}

// Reports at most once a second unless forced or at the total. For example, a count made 400 ms
// after the last one is stored in done_ but not reported.
void SiteJob::counted(int blocks, bool force) {
  done_ = blocks;
  // The count at least once a second, as the record reads give theirs; not per block.
  const qint64 now = comm_.clock.nowMs();
  if (!force && toldMs_ >= 0 && now - toldMs_ < 1000 && blocks != total_) return;
  toldMs_ = now;
  if (progress)
    progress({tr("正在读取站点: 第 %1 块, 共 %2 块", "reading the site: %1 of %2 blocks").arg(done_).arg(total_), done_,
              total_});
}

// The four identity fields are cleared first, so a value left from before cannot pass as this
// answer. An empty RzEdit11 afterwards counts as no answer even when no box appeared.
void SiteJob::identify(Then then) {
  static const char* const edits[] = {"RzEdit11", "RzEdit12", "RzEdit13", "RzEdit14"};
  for (const char* e : edits) comm_.fields.setText(QString::fromLatin1(e), QString());
  CommForm* c = &comm_;
  // busy is always false, so the wait ends as soon as the engine has nothing awaiting.
  exchange([c] { ReadDeviceInfo(*c); }, [] { return false; }, kExchangeLimitMs,
           [this, then] {
             const QString what = tr("设备信息", "info");
             JobOutcome o = judge({}, what);
             if (o.ok && comm_.fields.text(QStringLiteral("RzEdit11")).isEmpty()) {
               o.ok = false;
               o.message = what + QStringLiteral(": ") + stoppedText();
             }
             if (o.ok) {
               static const char* const keys[] = {"model", "version", "imei", "signal"};
               for (int i = 0; i < 4; ++i)
                 o.data.insert(QLatin1String(keys[i]), comm_.fields.text(QString::fromLatin1(edits[i])));
             }
             then(o);
           });
}

// got has three layers: the shared pointer outlives this call, the outer optional marks that the
// callback came, and the inner one carries the image or nothing. The transfer counts as busy until
// the callback comes.
void SiteJob::readSettings(params::ImageBytes* into, Then then) {
  // The image alone: the pages keep what the user has on them (a compare or
  // a write gathers the site from them, and a read puts it there itself).
  CommForm* c = &comm_;
  auto got = std::make_shared<std::optional<std::optional<params::ImageBytes>>>();
  step(tr("正在读取参数", "reading the parameters"));
  exchange([c, got] { params::ReadImageOnly(*c, [got](std::optional<params::ImageBytes> image) { *got = image; }); },
           [got] { return !got->has_value(); }, kExchangeLimitMs,
           [this, then, got, into] {
             const QString what = tr("读取", "read");
             JobOutcome o = judge({}, what);
             if (o.ok && !(*got && **got)) {
               const QString stopped = stoppedText();
               o.ok = false;
               o.message = what + QStringLiteral(": ") + (stopped.isEmpty() ? tr("没有应答", "no answer") : stopped);
             }
             // Reached only when the callback came with an image, so all three layers hold a
             // value.
             if (o.ok) *into = ***got;
             then(o);
           });
}

void SiteJob::readClock(Then then) {
  const QString date = QStringLiteral("RzDateTimeEdit1");
  // No gateway answers with this date (its years start at 2000): still
  // there afterwards, no clock came.
  const QDate none(1999, 12, 31);
  // The field is set to the sentinel before the read; if it still holds that date afterwards, the
  // read failed even without a box.
  comm_.fields.setDate(date, none);
  CommForm* c = &comm_;
  exchange([c] { ReadDeviceTime(*c); }, [] { return false; }, kExchangeLimitMs,
           [this, then, date, none] {
             const QString what = tr("时钟", "time");
             JobOutcome o = judge({}, what);
             if (o.ok && comm_.fields.date(date) == none) {
               const QString stopped = stoppedText();
               o.ok = false;
               o.message = what + QStringLiteral(": ") + (stopped.isEmpty() ? tr("没有应答", "no answer") : stopped);
             }
             // The date and time fields are joined into ISO text, which readSite parses back into
             // gatewayClock.
             if (o.ok)
               o.data.insert(QStringLiteral("time"),
                             QDateTime(comm_.fields.date(date), comm_.fields.time(QStringLiteral("RzDateTimeEdit2")))
                                 .toString(Qt::ISODate));
             then(o);
           });
}

// start and total let one progress count span two reads: a write counts its first read from 0 and
// readBack from SiteBlocks(false), both against 2 * SiteBlocks(false). Any failing step ends the
// chain with its own outcome.
void SiteJob::readSite(Site* s, bool withValues, int start, int total, Then then) {
  total_ = total;
  counted(start, true);
  identify([=, this](const JobOutcome& who) {
    if (!who.ok) return then(who);
    // Only the IMEI is trimmed; it is the value later compared against a site file's IMEI.
    s->identity = {who.data.value(QStringLiteral("imei")).toString().trimmed(),
                   who.data.value(QStringLiteral("model")).toString(),
                   who.data.value(QStringLiteral("version")).toString()};
    s->signal = who.data.value(QStringLiteral("signal")).toString();
    readSettings(&s->image, [=, this](const JobOutcome& image) {
      // The log keeps each read of the settings, as the window's own read does.
      if (recorder)
        recorder->record(params::EndedReport(Operation::Read, image.ok, image.message, port, s->identity,
                                             image.ok ? &s->image : nullptr, QString()));
      if (!image.ok) return then(image);
      // Each part's read time is set only after that part succeeded.
      s->gatewayReadAt = comm_.clock.now();
      counted(start + params::kImageSteps);
      const int base = start + params::kImageSteps;

      // Every terminal in one read-all; each record is kept as it comes.
      auto terminals = [=, this] {
        // Both lists are cleared before they are filled, so a Site object reused for readBack
        // starts empty.
        CommForm* c = &comm_;
        tsingleregisterKx2* reader = c->command<Slot::singleregisterKx2>();
        s->terminals.clear();
        auto records = std::make_shared<int>(0);
        // Every record that arrives counts toward progress, but only configured ones are kept, in
        // the order they arrive.
        reader->onRecord = [s, records](uint16_t n, const kx2::Record& r) {
          ++*records;
          if (r[0] != kx2::kNoTerminal) s->terminals.push_back({int(n), r, std::nullopt});
        };
        step(tr("正在读取全部 KX-TH 终端", "reading every KX-TH terminal"));
        // The limit scales with the terminal count: 100 * 60000 / 10 is 600000 ms when
        // kLastTerminal is 100.
        exchange([c] { ReadAllTerminalsOf(*c); }, [reader] { return reader->readingAll() || reader->running(); },
                 kx2::kLastTerminal * kExchangeLimitMs / 10,
                 [=, this] {
                   // The handler is removed before anything else, so later reads through this
                   // command no longer add to this site.
                   reader->onRecord = nullptr;
                   const JobOutcome all = judge(QString::fromLatin1(kReadAllDone), tr("KX-TH 终端", "KX-TH terminals"));
                   if (!all.ok) return then(all);
                   s->terminalsReadAt = comm_.clock.now();
                   counted(base + 2 * kTerminalCount);
                   s->serial.clear();
                   readSerial(s, kx2::kFirstTerminal, base + 2 * kTerminalCount, [=, this](const JobOutcome& rs) {
                     if (!rs.ok) return then(rs);
                     s->serialReadAt = comm_.clock.now();
                     if (!withValues) return then(ok());
                     treg_currentvalue* values = comm_.command<Slot::reg_currentvalue>();
                     step(tr("正在读取当前值", "reading the current values"));
                     exchange([values] { values->ReadCurrentValues(); }, [values] { return values->running(); },
                              kExchangeLimitMs,
                              [=, this] {
                                const JobOutcome o =
                                    judge(comm_.captions(Txt::MsgCurrentValuesRead), tr("当前值", "current values"));
                                if (!o.ok) return then(o);
                                // The value table holds four bytes per terminal, little-endian:
                                // temperature at 4i and humidity at 4i + 2. Terminal 3 therefore
                                // reads bytes 8 to 11.
                                const auto& table = values->table();
                                const auto tenths = [&](int at) {
                                  return int16_t(uint16_t(table[size_t(at)] | table[size_t(at + 1)] << 8));
                                };
                                for (Terminal& t : s->terminals) {
                                  const int i = t.number - 1;
                                  t.current = CurrentValue{tenths(4 * i), tenths(4 * i + 2)};
                                }
                                s->valuesReadAt = comm_.clock.now();
                                counted(total);
                                then(ok());
                              });
                   });
                 },
                 [=, this] {
                   // Each record is worth two blocks. After 30 records, the count is base + 60,
                   // and it is reported only when it changed.
                   if (base + 2 * *records != done_) counted(base + 2 * *records);
                 });
      };
      // A read without values skips both the clock and the current values, which is why
      // SiteBlocks(false) has no extra two.
      if (!withValues) return terminals();
      readClock([=, this](const JobOutcome& time) {
        if (!time.ok) return then(time);
        s->gatewayClock = QDateTime::fromString(time.data.value(QStringLiteral("time")).toString(), Qt::ISODate);
        terminals();
      });
    });
  });
}

// KX-RS settings: one block each.
void SiteJob::readSerial(Site* s, int n, int base, Then then) {
  // One exchange per number, each starting the next from its continuation, until the last number
  // ends the chain successfully.
  if (n > kx2::kLastTerminal) return then(ok());
  tSlaveKx2* serial = comm_.command<Slot::SlaveKx2>();
  // The number is put in the field that ReadKxRs reads it from, before the read starts.
  comm_.fields.setText(QStringLiteral("ComboBox2"), QString::number(n));
  CommForm* c = &comm_;
  exchange([c] { ReadKxRs(*c); }, [serial] { return serial->running(); }, kExchangeLimitMs,
           [=, this] {
             const JobOutcome o =
                 judge(comm_.captions(Txt::MsgSuccess), tr("KX-RS 终端 %1", "KX-RS terminal %1").arg(n));
             if (!o.ok) return then(o);
             // An unset setting (0xFF) is not kept, matching Site's rule that only set settings
             // are listed.
             if (serial->readByte(0) != 0xFF) s->serial.push_back({n, serial->readByte(0)});
             // Settings count one block each, so number n brings the count to base + n.
             counted(base + n);
             readSerial(s, n + 1, base, then);
           });
}

// Ignored while a run is going. The read includes the clock and current values, and the result
// carries the site and a short JSON summary.
void SiteJob::read(const QString& name) {
  if (running_) return;
  begin();
  held_ = Site{};
  held_.name = name;
  readSite(&held_, true, 0, SiteBlocks(true), [this](const JobOutcome& o) {
    if (!o.ok) return end(o);
    JobOutcome r = ok();
    r.site = held_;
    r.message = tr("站点已读取: IMEI %1, %2 个 KX-TH 终端, %3 个 KX-RS 配置",
                   "site read: IMEI %1, %2 KX-TH terminals, %3 KX-RS settings")
                    .arg(held_.identity.imei)
                    .arg(held_.terminals.size())
                    .arg(held_.serial.size());
    QJsonArray numbers;
    for (const Terminal& t : held_.terminals) numbers.append(t.number);
    r.data.insert(QStringLiteral("imei"), held_.identity.imei);
    r.data.insert(QStringLiteral("terminals"), numbers);
    r.data.insert(QStringLiteral("serialSettings"), int(held_.serial.size()));
    end(r);
  });
}

// A comparison that finds differences ends with ok false and the list as its message. Only an
// identical gateway gives ok.
void SiteJob::compare(const Site& wanted, const QString& origin) {
  if (running_) return;
  begin();
  wanted_ = wanted;
  origin_ = origin;
  held_ = Site{};
  readSite(&held_, false, 0, SiteBlocks(false), [this](const JobOutcome& o) {
    if (!o.ok) return end(o);
    JobOutcome r;
    r.site = held_;
    r.held = held_;
    r.differences = DiffSites(held_, wanted_, labels_, comm_.captions.lang());
    r.data.insert(QStringLiteral("differences"), differencesJson(r.differences));
    if (r.differences.isEmpty()) {
      r.ok = true;
      r.message = tr("网关中的设置与站点 %1 相同", "the gateway holds the site %1").arg(origin_);
      return end(r);
    }
    QStringList parts;
    for (const SiteDifference& d : r.differences)
      parts << DifferenceText(d, comm_.captions.lang(), tr("网关", "gateway"), tr("文件", "file"));
    r.message = (r.differences.size() == 1 ? tr("1 处不同: ", "1 difference: ")
                                           : tr("%1 处不同: ", "%1 differences: ").arg(r.differences.size())) +
                parts.join(QStringLiteral("; "));
    end(r);
  });
}

// Logs the operation with the gateway identity taken from the latest read.
void SiteJob::record(Operation op, const JobOutcome& o, const params::ImageBytes* image, const QString& detail) const {
  if (recorder) recorder->record(params::EndedReport(op, o.ok, o.message, port, id_, image, detail));
}

// Every failed write is also logged as a Write with origin_.
JobOutcome SiteJob::failed(const QString& message) {
  result_.ok = false;
  result_.message = message;
  record(Operation::Write, result_, nullptr, origin_);
  return result_;
}

// The count runs over twice a plain site read: the first read here, then readBack.
void SiteJob::write(const Site& wanted, const QString& origin) {
  if (running_) return;
  begin();
  wanted_ = wanted;
  held_ = Site{};
  const int total = 2 * SiteBlocks(false);
  readSite(&held_, false, 0, total, [this, origin](const JobOutcome& o) {
    // The identity is kept even when the read failed, so the log entry names whichever gateway was
    // reached.
    id_ = held_.identity;
    if (!o.ok) {
      origin_ = origin;
      record(Operation::Write, o, nullptr, origin_);
      return end(o);
    }
    // Cloning onto a replacement is what a site is for, but writing one
    // gateway's site onto another by mistake must not pass unnoticed.
    const bool otherGateway = !wanted_.identity.imei.isEmpty() && wanted_.identity.imei != id_.imei;
    origin_ = otherGateway ? tr("站点 %1 (来自 IMEI %2) 写入 IMEI %3", "site %1 (from IMEI %2) onto IMEI %3")
                                 .arg(origin, wanted_.identity.imei, id_.imei)
                           : tr("站点 %1", "site %1").arg(origin);
    result_.data.insert(QStringLiteral("imei"), id_.imei);
    result_.data.insert(QStringLiteral("fileImei"), wanted_.identity.imei);
    result_.site = held_;
    result_.held = held_;
    if (otherGateway) {
      const QString question = tr("站点文件 %1 来自另一个网关 (IMEI %2); 此网关的 IMEI 是 %3。写入此网关吗?",
                                  "The site file %1 comes from another gateway (IMEI %2); this gateway's IMEI is "
                                  "%3. Write it onto this gateway?")
                                   .arg(origin, wanted_.identity.imei, id_.imei);
      // With no confirm handler, the answer counts as no and nothing is written.
      if (!confirm || !confirm(question)) {
        result_.message = tr("站点写入: 另一网关的站点未确认, 没有写入",
                             "site write: another gateway's site not confirmed, nothing written");
        record(Operation::Write, result_, nullptr, origin_);
        return end(result_);
      }
    }

    const Lang lang = comm_.captions.lang();
    result_.differences = DiffSites(held_, wanted_, labels_, lang);
    result_.data.insert(QStringLiteral("changes"), differencesJson(result_.differences));
    // When nothing differs, the job ends successfully without writing or reading back.
    if (result_.differences.isEmpty()) {
      result_.ok = true;
      result_.message = tr("没有要改的, 没有写入", "nothing to change, nothing written");
      return end(result_);
    }
    const QString list = differencesText(result_.differences, lang, tr("原", "now"), tr("新", "new"));
    if (!confirm ||
        !confirm(
            tr("将改动 %1 处: %2。写入吗?", "%1 changes: %2. Write them?").arg(result_.differences.size()).arg(list))) {
      result_.message = tr("站点写入: 未确认, 没有写入", "site write: not confirmed, nothing written");
      return end(result_);
    }

    // One backup of the whole site as the gateway held it, before anything is written.
    if (recorder) {
      OperationReport b;
      b.operation = Operation::Backup;
      b.port = port;
      b.identity = id_;
      b.message = tr("写入站点之前的整个站点", "the whole site before a site write");
      b.detail = QString::fromUtf8(WriteSite(held_));
      b.image = QByteArray(reinterpret_cast<const char*>(held_.image.data()), params::kImageSize);
      recorder->record(b);
    }
    // The gateway image goes first, then the terminals, then a full read-back. The first failure
    // ends the run.
    writeGateway([this](const JobOutcome& g) {
      if (!g.ok) return end(g);
      // Both lists come from the site as it was read before any write.
      writeTerminals(DifferingTerminals(held_, wanted_), DifferingSerial(held_, wanted_), [this](const JobOutcome& t) {
        if (!t.ok) return end(t);
        readBack();
      });
    });
  });
}

// The gateway's settings: the site's image as the pages show it, written
// and read back by the safe write, with its own questions off (asked above).
void SiteJob::writeGateway(Then then) {
  // An image that already matches is not written at all.
  if (held_.image == wanted_.image) return then(ok());
  const QString what = tr("站点写入", "site write");
  step(tr("正在写入网关参数", "writing the gateway's settings"));
  // The wanted image is put into the parameter image and spread over the pages' fields, since the
  // safe write writes what the pages show.
  ParameterImageOf(comm_).bytes = wanted_.image;
  ParameterImageOf(comm_).SpreadOverFields(comm_.fields, dialogs_);
  writer_ = std::make_unique<params::SafeWriter>(
      comm_, labels_, profiles::BackupProfileWriter(comm_.fields, dialogs_, labels_, comm_.captions));
  writer_->steps = {false, false, true};
  writer_->recorder = recorder;
  writer_->identity = id_;
  writer_->port = port;
  auto written = std::make_shared<std::optional<params::SafeWriteResult>>();
  writer_->finished = [written](const params::SafeWriteResult& r) { *written = r; };
  result_.nothingWritten = false;
  params::SafeWriter* w = writer_.get();
  // The transfer counts as busy until the writer reports, with three times the usual limit.
  exchange([w] { w->Start(); }, [written] { return !*written; }, 3 * kExchangeLimitMs,
           [=, this] {
             const std::optional<params::SafeWriteResult>& r = *written;
             // Both a verified write and a plain written end count as success.
             if (r && (r->end == params::SafeWriteEnd::Verified || r->end == params::SafeWriteEnd::Written))
               return then(ok());
             // A read-back mismatch lists the differing fields as "page / caption". Where judge
             // found nothing wrong but the write did not end well, the stopped text explains it.
             JobOutcome why = judge(kAnyBox, tr("网关参数", "gateway settings"));
             if (r && r->end == params::SafeWriteEnd::Mismatch) {
               QStringList fields;
               for (const params::FieldChange& m : r->mismatches)
                 fields << m.page + QStringLiteral(" / ") + (m.caption.isEmpty() ? m.field : m.caption);
               why.message =
                   tr("网关参数读回不同: ", "gateway settings read back differ: ") + fields.join(QStringLiteral(", "));
             } else if (why.ok) {
               why.message = tr("网关参数: ", "gateway settings: ") + stoppedText();
             }
             then(failed(what + QStringLiteral(": ") + why.message));
           });
}

// Each terminal that differs, the whole record at once; KX-TH first, then KX-RS.
void SiteJob::writeTerminals(QList<int> kxth, QList<int> kxrs, Then then) {
  // The lists are copies and shrink by one per call. KX-TH numbers are written until none are
  // left, then the KX-RS ones.
  const bool serial = kxth.isEmpty();
  if (serial && kxrs.isEmpty()) return then(ok());
  const int n = serial ? kxrs.takeFirst() : kxth.takeFirst();
  const QString name =
      serial ? tr("KX-RS 终端 %1", "KX-RS terminal %1").arg(n) : tr("KX-TH 终端 %1", "KX-TH terminal %1").arg(n);
  const SiteDifference::Part part = serial ? SiteDifference::Part::KxRs : SiteDifference::Part::KxTh;
  // The KX-RS command is driven through the same setTerminal, WriteBytes and running calls as the
  // KX-TH one.
  tsingleregisterKx2* writer = serial ? static_cast<tsingleregisterKx2*>(comm_.command<Slot::SlaveKx2>())
                                      : comm_.command<Slot::singleregisterKx2>();
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (serial) {
    // A number without a setting in the file is written as 0xFF; a number without a terminal gets
    // the erased record.
    bytes->push_back(WantedSerial(wanted_, n));
  } else {
    const kx2::Record record = WantedRecord(wanted_, n);
    bytes->assign(record.begin(), record.end());
  }
  step(tr("正在写入%1", "writing %1").arg(name));
  writer->setTerminal(uint16_t(n));
  comm_.LockUi();
  // Set before the first byte goes out, so a failure from here on reports that something may have
  // been written.
  result_.nothingWritten = false;
  exchange(
      [writer, bytes] { writer->WriteBytes(*bytes); }, [writer] { return writer->running(); }, kExchangeLimitMs,
      [=, this] {
        const JobOutcome o = judge(comm_.captions(Txt::MsgSuccess), name);
        if (recorder)
          recorder->record(params::EndedReport(Operation::TerminalWrite, o.ok, o.message, port, id_, nullptr, name));
        if (!o.ok) {
          QStringList fields;
          // A failure names the captions of the differences this terminal was meant to change.
          for (const SiteDifference& d : result_.differences)
            if (d.part == part && d.terminal == n) fields << d.caption;
          return then(failed(tr("站点写入", "site write") + QStringLiteral(": ") + o.message + QStringLiteral(" (") +
                             fields.join(QStringLiteral("; ")) + QLatin1Char(')')));
        }
        writeTerminals(kxth, kxrs, then);
      });
}

// Read back whole and compared with the site.
void SiteJob::readBack() {
  // The read-back continues the progress count from where the first read ended.
  step(tr("正在读回并比较", "reading back to compare"));
  back_ = Site{};
  readSite(&back_, false, SiteBlocks(false), 2 * SiteBlocks(false), [this](const JobOutcome& o) {
    const Lang lang = comm_.captions.lang();
    if (!o.ok)
      return end(failed(tr("站点写入", "site write") + tr(": 读回失败: ", ": the read-back failed: ") + o.message));
    result_.site = back_;
    // Any difference between the read-back and the file is a mismatch, and the write is then
    // reported as failed even though it was written.
    result_.mismatches = DiffSites(back_, wanted_, labels_, lang);
    result_.data.insert(QStringLiteral("mismatches"), differencesJson(result_.mismatches));
    if (!result_.mismatches.isEmpty())
      return end(failed(tr("已写入, 但读回的不同: ", "written, but the read-back differs: ") +
                        differencesText(result_.mismatches, lang, tr("读回", "read back"), tr("文件", "file"))));
    result_.ok = true;
    const qsizetype changes = result_.differences.size();
    result_.message = changes == 1
                          ? tr("站点已写入并核对, 1 处改动", "site written and verified, 1 change")
                          : tr("站点已写入并核对, %1 处改动", "site written and verified, %1 changes").arg(changes);
    // Notes that the file came from another gateway, the same test write used for its question.
    if (wanted_.identity.imei != id_.imei && !wanted_.identity.imei.isEmpty())
      result_.message += tr(" (来自 IMEI %1)", " (from IMEI %1)").arg(wanted_.identity.imei);
    // A successful verify is logged with the image as read back.
    record(Operation::Verify, result_, &back_.image, origin_);
    end(result_);
  });
}

}  // namespace gx::site

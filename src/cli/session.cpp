/*
 * Session runs one gateway's commands by driving the engine the way the window's buttons do. It
 * works over in-memory fields, dialogs that answer for themselves, and an injected wait. Each
 * command notes mark_, the message count before it starts, then starts the engine's workflow
 * through exchange and waits. judge then turns the messages shown since mark_ into an Outcome.
 * Reads, writes, verifies, restores and clock sets first call identify and then record the result
 * in the log when one is set. Writes and restores read the gateway into the fields, change the
 * fields, and hand over to safeWrite, which reports through a finished callback.
 */
#include "cli/session.h"

#include <QJsonArray>
#include <algorithm>
#include <optional>

#include "app/instances.h"
#include "base/clock.h"
#include "cli/enginetexts.h"
#include "engine/commform.h"
#include "engine/devicecommands.h"
#include "engine/devicequeries.h"
#include "engine/password.h"
#include "engine/portview.h"
#include "gatelog/gatewaylog.h"
#include "link/opencom.h"
#include "params/endedreport.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "profiles/backupprofile.h"
#include "profiles/profilecommands.h"
#include "records/csvexport.h"
#include "records/historyface.h"
#include "records/recordcommands.h"
#include "tables/fieldlabels.h"
#include "terminals/kx2.h"

namespace gx::cli {

namespace {

// The longest any one exchange may take: the engine's own time-outs end
// every exchange long before; this only guards against a stuck run.
constexpr int kExchangeLimitMs = 60'000;
// A full record read walks hundreds of blocks.
constexpr int kRecordReadLimitMs = 30 * 60'000;

// Builds the caption set for lang so that captions_ is ready in the initialiser list before
// fields_, which is declared after it and takes it.
Captions captionsIn(Lang lang) {
  Captions c;
  c.setLang(lang);
  return c;
}

}  // namespace

// simplified() trims both ends and turns each run of whitespace, line breaks included, into one
// space: " a\n  b " becomes "a b".
QString oneLine(const QString& text) { return text.simplified(); }

// Picks the first text for Chinese and the second otherwise, by the language captions_ was set to.
QString Session::tr(const char* chinese, const char* english) const { return captions_.pick({chinese, english}); }

// A step carries done = -1, so Progress::counting() is false for it; with no progress callback
// nothing is told.
void Session::step(const QString& text) const {
  if (progress) progress({text, -1, 0});
}

// judge receives this as success and turns on its any-box rule by comparing the two.
const QString Session::kAnyBox = QStringLiteral("\x01any box");

Session::Session(Clock& clock, SerialLine& line, Lang lang, Wait wait)
    : clock_(clock), captions_(captionsIn(lang)), fields_(captions_), wait_(std::move(wait)) {
  // comm_ must exist before CreateCommandObjects fills in its command slots, and before xmlc_ and
  // csv_, which share the same fields and dialogs.
  comm_ = std::make_unique<CommForm>(fields_, dialogs_, captions_, clock, line);
  app::CreateCommandObjects(*comm_);
  ShowConnectionPane(fields_, captions_, false);  // as the window's caption pass leaves it
  auto now = [&clock] { return clock.now(); };
  xmlc_ = std::make_unique<txmlc>(fields_, dialogs_, captions_, now, [](FieldAccess& f) { ResetParameterFields(f); });
  csv_ = std::make_unique<CsvExport>(fields_, dialogs_, captions_, now);
  // Every question the engine asks goes to confirm; with confirm unset every question is answered
  // no.
  dialogs_.answerQuestion = [this](const QString& question) { return confirm && confirm(question); };
}

Session::~Session() { close(); }

void Session::close() {
  // Only closes a port that is open, so the explicit close and the destructor's close do not
  // clash.
  if (comm_ && comm_->opencom->isOpen()) comm_->opencom->Close();
}

bool Session::exchange(const std::function<void()>& start, const std::function<bool()>& busy, int limitMs,
                       const std::function<void()>& onWait) {
  // Taken before start() so that judge sees only the messages of this exchange.
  mark_ = dialogs_.messages.size();
  start();
  return wait_(
      [&] {
        if (onWait) onWait();
        const bool shown = dialogs_.messages.size() > mark_;
        // The wait ends once no command awaits an answer and either busy() is over or a box has
        // appeared. When busy always returns true (password, clock set), only a box ends it;
        // otherwise the limit does. The result is false when the limit ran out.
        return !comm_->AnyAwaiting() && (!busy() || shown);
      },
      limitMs);
}

QString Session::stoppedText() const {
  const QString why = EngineText(oneLine(fields_.text(QStringLiteral("rzstspn2"))), captions_.lang());
  const QString where = EngineText(oneLine(fields_.text(QStringLiteral("rzstspn3"))), captions_.lang());
  // Where alone when there is no why, otherwise "where (why)": where "A" and why "B" give "A (B)";
  // both empty give an empty text.
  return why.isEmpty() ? where : where + QStringLiteral(" (") + why + QLatin1Char(')');
}

Outcome Session::judge(const QString& success, const QString& what) const {
  const Lang lang = captions_.lang();
  const std::optional<QString> why = dialogs_.failureSince(
      mark_, success, success == kAnyBox, [lang](const QString& text) { return EngineText(text, lang); },
      [this] {
        const QString stopped = stoppedText();
        // The fallback reason handed to failureSince: the status panes' text, or "no answer" when
        // they are empty.
        return stopped.isEmpty() ? tr("没有应答", "no answer") : stopped;
      });
  if (why) return {false, what + QStringLiteral(": ") + *why, {}};
  return {true, what, {}};
}

Outcome Session::open(const QString& port) {
  port_ = port;
  mark_ = dialogs_.messages.size();
  // The port goes into the window's port field and TogglePort opens it as the button would.
  // Success is judged by the port's state, not by the messages.
  fields_.setText(QStringLiteral("cbb114"), port);
  comm_->TogglePort();
  if (comm_->opencom->isOpen()) return {true, tr("串口已打开", "port open"), {}};
  const Outcome why = judge(kAnyBox, tr("无法打开 %1", "cannot open %1").arg(port));  // the error box says why
  return {false, why.message, {}};
}

Outcome Session::verifyPassword() {
  // An empty password leaves the field as the window set it.
  if (!password.isEmpty()) fields_.setText(QStringLiteral("RzEdit15"), password);
  tpassword* p = comm_->command<Slot::password>();
  exchange([p] { p->Execute(); }, [] { return true; }, kExchangeLimitMs);
  return judge(captions_(Txt::MsgPasswordCorrect), tr("密码", "password"));
}

Outcome Session::info() {
  const char* const edits[] = {"RzEdit11", "RzEdit12", "RzEdit13", "RzEdit14"};
  // The four answer fields are cleared first, so a value left by an earlier gateway cannot pass
  // for this one's answer.
  for (const char* e : edits) fields_.setText(QString::fromLatin1(e), QString());
  CommForm* c = comm_.get();
  exchange([c] { ReadDeviceInfo(*c); }, [] { return false; }, kExchangeLimitMs);
  const QString what = tr("设备信息", "info");
  // An empty success text means success only if no box appeared at all.
  Outcome o = judge({}, what);
  if (!o.ok) return o;
  // No box and still no model: no answer came, and the status panes say why.
  if (fields_.text(QStringLiteral("RzEdit11")).isEmpty())
    return {false, what + QStringLiteral(": ") + stoppedText(), {}};
  const char* const keys[] = {"model", "version", "imei", "signal"};
  // edits[i] fills keys[i]: model, version, IMEI, signal, in that order.
  for (int i = 0; i < 4; ++i) o.data.insert(QLatin1String(keys[i]), fields_.text(QString::fromLatin1(edits[i])));
  o.message = tr("%1 %2, IMEI %3, 信号 %4", "%1 %2, IMEI %3, signal %4")
                  .arg(o.data[QLatin1String("model")].toString(), o.data[QLatin1String("version")].toString(),
                       o.data[QLatin1String("imei")].toString(), o.data[QLatin1String("signal")].toString());
  return o;
}

GatewayIdentity Session::identify() {
  // Without a log nothing is asked, so no extra exchange is spent.
  if (!log) return {};
  // Installers move the cable from gateway to gateway: asked before every
  // operation, so a swapped gateway is never recorded under another's IMEI.
  step(tr("正在询问网关的身份", "asking the gateway who it is"));
  const Outcome o = info();
  // A failed question yields an empty identity rather than failing the operation that follows.
  if (!o.ok) return {};
  return {o.data.value(QStringLiteral("imei")).toString().trimmed(), o.data.value(QStringLiteral("model")).toString(),
          o.data.value(QStringLiteral("version")).toString()};
}

void Session::record(Operation op, const Outcome& o, const GatewayIdentity& identity, const params::ImageBytes* image,
                     const QString& detail) {
  // port_ is the port given to open; without a log nothing is recorded.
  if (log) log->record(params::EndedReport(op, o.ok, o.message, port_, identity, image, detail));
}

Outcome Session::saveFile(const QString& path, const std::function<void()>& save, const QString& what) {
  mark_ = dialogs_.messages.size();
  // The path is set only while save runs, so the engine's file dialog answers with it and no later
  // dialog picks it up.
  dialogs_.file = path;
  save();
  dialogs_.file.clear();
  Outcome o = judge(kAnyBox, what);
  if (o.ok) o.message = what + QStringLiteral(" ") + path;
  return o;
}

Outcome Session::readIntoFields() {
  CommForm* c = comm_.get();
  thomepage_r* r = c->command<Slot::homepage_r>();
  step(tr("正在读取参数", "reading the parameters"));
  // Busy while the parameter-read command is running.
  exchange([c] { ReadGatewaySettings(*c); }, [r] { return r->running(); }, kExchangeLimitMs);
  return judge(captions_(Txt::MsgSuccess), tr("读取", "read"));
}

Outcome Session::read(const QString& out) {
  const GatewayIdentity id = identify();
  const Outcome o = readIntoFields();
  // Recorded before the file is saved, so the log keeps the read even if saving fails; the image
  // goes in only when the read succeeded.
  record(Operation::Read, o, id, o.ok ? &ParameterImageOf(*comm_).bytes : nullptr, out);
  if (!o.ok) return o;
  return saveFile(
      out, [this] { xmlc_->SaveGatewayProfile(); }, tr("已保存", "saved"));
}

Outcome Session::loadProfile(const QString& file) {
  return saveFile(
      file, [this] { xmlc_->LoadGatewayProfile(); }, tr("已载入", "loaded"));
}

Outcome Session::setTime() {
  const GatewayIdentity id = identify();
  CommForm* c = comm_.get();
  // Read before the exchange; the message and the log give this computer's time at the start.
  const QDateTime now = clock_.now();
  exchange([c] { SetDeviceTime(*c); }, [] { return true; }, kExchangeLimitMs);
  Outcome o = judge(captions_(Txt::MsgSuccess), tr("时钟", "time"));
  if (o.ok) {
    o.message = tr("网关时钟已设为 %1", "clock set to %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    o.data.insert(QStringLiteral("time"), now.toString(Qt::ISODate));
  }
  // Recorded whatever the outcome, with the time as detail.
  record(Operation::ClockSet, o, id, nullptr, now.toString(Qt::ISODate));
  return o;
}

Outcome Session::readTime() {
  CommForm* c = comm_.get();
  const QString date = QStringLiteral("RzDateTimeEdit1"), time = QStringLiteral("RzDateTimeEdit2");
  // No gateway answers with this date (its years start at 2000): still
  // there afterwards, no clock came.
  const QDate none(1999, 12, 31);
  fields_.setDate(date, none);
  // Busy never holds, so the wait ends as soon as nothing awaits an answer.
  exchange([c] { ReadDeviceTime(*c); }, [] { return false; }, kExchangeLimitMs);
  const QString what = tr("时钟", "time");
  Outcome o = judge({}, what);
  if (!o.ok) return o;
  // The sentinel date still being there means no clock answer was written into the field.
  if (fields_.date(date) == none) {
    const QString stopped = stoppedText();
    return {false, what + QStringLiteral(": ") + (stopped.isEmpty() ? tr("没有应答", "no answer") : stopped), {}};
  }
  const QDateTime gateway(fields_.date(date), fields_.time(time));
  const QDateTime here = clock_.now();
  const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  o.message = tr("网关时钟 %1 (本机 %2)", "gateway clock %1 (this computer: %2)")
                  .arg(gateway.toString(format), here.toString(format));
  o.data.insert(QStringLiteral("time"), gateway.toString(Qt::ISODate));
  o.data.insert(QStringLiteral("computerTime"), here.toString(Qt::ISODate));
  // Seconds the gateway's clock is ahead of this computer's (behind: negative).
  o.data.insert(QStringLiteral("aheadSeconds"), double(here.secsTo(gateway)));
  return o;
}

Outcome Session::readRecords(bool alarms, const QString& csv) {
  CommForm* c = comm_.get();
  const RecordPage page = alarms ? RecordPage::Alarm : RecordPage::History;
  thistoryface* reader =
      alarms ? static_cast<thistoryface*>(c->command<Slot::alarmRecord>()) : c->command<Slot::historyface>();
  const QString what = alarms ? tr("报警记录", "alarms") : tr("历史记录", "history");
  // A read walks hundreds of blocks for minutes: its count, once a second.
  const int blocks = reader->capacity() / records::kSlotsPerBlock;
  const QString counted = alarms ? tr("正在读取报警记录: 第 %1 块, 共 %2 块", "reading the alarms: %1 of %2 blocks")
                                 : tr("正在读取历史记录: 第 %1 块, 共 %2 块", "reading the history: %1 of %2 blocks");
  auto report = [&](int done) {
    if (progress) progress({counted.arg(done).arg(blocks), done, blocks});
  };
  // The block asked for now is not done yet.
  auto doneSoFar = [reader] { return reader->reading() ? std::max(0, reader->blockIndex() - 1) : 0; };
  // A repeating one-second timer on the session's clock, so under moved virtual time the ticks
  // move with it.
  std::unique_ptr<Timer> tick = clock_.createTimer(1000, false);
  tick->onTick = [&] { report(doneSoFar()); };
  report(0);
  tick->start();
  // Busy while the page is read or the command still runs; the limit is the 30-minute record
  // limit.
  exchange([c, page] { ReadAllRecordsOf(*c, page); }, [reader] { return reader->reading() || reader->running(); },
           kRecordReadLimitMs);
  // Stopped before judging, so no tick reports a count after the read has ended.
  tick->stop();
  // A read with blocks missing says so in its box: that is no complete copy.
  const Outcome o = judge(captions_(Txt::MsgLoadingComplete), what);
  if (!o.ok) return o;
  // The final report always shows blocks of blocks, whatever the last tick said.
  report(blocks);
  return saveFile(
      csv, [this, alarms] { alarms ? csv_->ExportAlarmCsv() : csv_->ExportHistoryCsv(); }, tr("已保存", "saved"));
}

Outcome Session::history(const QString& csv) { return readRecords(false, csv); }
Outcome Session::alarms(const QString& csv) { return readRecords(true, csv); }

Outcome Session::terminal(int number, const QString& out) {
  // The number is checked before any exchange, so an out-of-range terminal never reaches the
  // gateway.
  if (number < kx2::kFirstTerminal || number > kx2::kLastTerminal)
    return {false,
            tr("终端 %1: 终端编号为 %2 到 %3", "terminal %1: the terminals are numbered %2 to %3")
                .arg(number)
                .arg(kx2::kFirstTerminal)
                .arg(kx2::kLastTerminal),
            {}};
  CommForm* c = comm_.get();
  tsingleregisterKx2* reader = c->command<Slot::singleregisterKx2>();
  // Selects entry number - 1 in the terminal list that ReadKxTh reads from.
  fields_.setIndex(QStringLiteral("RzComboBox1"), number - 1);
  step(tr("正在读取终端 %1", "reading terminal %1").arg(number));
  exchange([c] { ReadKxTh(*c); }, [reader] { return reader->running(); }, kExchangeLimitMs);
  const Outcome o = judge(captions_(Txt::MsgSuccess), tr("终端 %1", "terminal %1").arg(number));
  if (!o.ok) return o;
  // Erased memory reads back fine but is no setting: saved, it would be a
  // profile of empty names and limits of -0.1 that a write would spread.
  if (reader->lastRecord()[0] == kx2::kNoTerminal)
    return {false,
            captions_
                .pick({"终端 %1 在此网关上未配置 (没有记录), 没有保存文件",
                       "terminal %1 is not configured on this gateway (no record); nothing saved"})
                .arg(number),
            {{QStringLiteral("configured"), false}}};
  return saveFile(
      out, [this] { xmlc_->SaveTerminalProfile(); }, tr("已保存", "saved"));
}

namespace {

// "page / caption: before 'x', after 'y'" for each change, joined on one line.
QString changesText(const QList<params::FieldChange>& changes, const QString& before, const QString& after) {
  // Uses the field name when the caption is empty: page "P", field "x", before "1", after "2",
  // labelled gateway and file, give "P / x: gateway '1', file '2'".
  QStringList parts;
  for (const params::FieldChange& c : changes)
    parts << QStringLiteral("%1 / %2: %3 '%4', %5 '%6'")
                 .arg(c.page, c.caption.isEmpty() ? c.field : c.caption, before, c.before, after, c.after);
  return parts.join(QStringLiteral("; "));
}

}  // namespace

Outcome Session::write(const QString& file) {
  // As an installer does it in the window: read, load the file, write. What
  // the file does not carry (hidden settings) keeps the gateway's value.
  const GatewayIdentity id = identify();
  const Outcome read = readIntoFields();
  if (!read.ok) {
    // A failed read is logged as the write it was part of. A failed load returns without a record,
    // since loadProfile records nothing.
    record(Operation::Write, read, id, nullptr, file);
    return read;
  }
  Outcome loaded = loadProfile(file);
  if (!loaded.ok) return loaded;
  return safeWrite(Operation::Write, id);
}

Outcome Session::restore(const QString& recordId) {
  const std::optional<QByteArray> image = log ? log->image(recordId) : std::nullopt;
  // Anything but exactly kImageSize bytes is refused, so the copy below fills the whole image.
  if (!image || image->size() != params::kImageSize)
    return {false,
            tr("恢复: 日志中没有记录 %1 的参数", "restore: the log holds no settings of record %1").arg(recordId),
            {}};
  const GatewayIdentity id = identify();
  // The read comes first so that the fields hold the gateway's pages before the logged image is
  // spread over them.
  const Outcome read = readIntoFields();
  if (!read.ok) {
    record(Operation::Restore, read, id, nullptr, recordId);
    return read;
  }
  params::ParameterImage version;
  std::copy(image->cbegin(), image->cend(), version.bytes.begin());
  version.SpreadOverFields(fields_, dialogs_);
  Outcome o = safeWrite(Operation::Restore, id);
  // Added whatever safeWrite ended with, failures included.
  o.data.insert(QStringLiteral("restored"), recordId);
  return o;
}

Outcome Session::safeWrite(Operation operation, const GatewayIdentity& identity) {
  const params::FieldLabels& labels = ui::windowFieldLabels();
  params::SafeWriter writer(*comm_, labels, profiles::BackupProfileWriter(fields_, dialogs_, labels, captions_));
  // A given backupFolder serves as both of the writer's folders.
  writer.folders = backupFolder.isEmpty() ? profiles::standardProfileFolders() : AppFolders{backupFolder, backupFolder};
  // Nobody is at the screen to weigh a write without its backup: that takes --no-backup.
  writer.steps.backup = backup;
  // No question is asked when there is no backup; the backup flag alone decides.
  writer.askWithoutBackup = false;
  writer.recorder = log;
  writer.identity = identity;
  writer.port = port_;
  writer.operation = operation;
  std::optional<params::SafeWriteResult> result;
  writer.finished = [&result](const params::SafeWriteResult& r) { result = r; };
  // Writing is said once it has begun, after the question, not before it.
  step(tr("正在把文件与网关比较", "comparing the file with the gateway"));
  CommForm* c = comm_.get();
  enum class Seen : uint8_t { Comparing, Writing, ReadingBack } seen = Seen::Comparing;
  // Called each time the wait looks again. It moves Comparing to Writing when the write command
  // runs, then Writing to ReadingBack when the write has stopped and a read runs, so each step is
  // told once and in order.
  auto follow = [&] {
    const bool writing = c->command<Slot::homepage_w>()->running();
    if (seen == Seen::Comparing && writing) {
      seen = Seen::Writing;
      step(tr("正在写入参数", "writing the parameters"));
    } else if (seen == Seen::Writing && !writing && c->command<Slot::homepage_r>()->running()) {
      seen = Seen::ReadingBack;
      step(tr("正在读回并比较", "reading back to compare"));
    }
  };
  const QString what = tr("写入", "write");
  // Done only once finished has stored a result; the limit is three exchanges, to cover the
  // compare, the write and the read-back.
  exchange([&writer] { writer.Start(); }, [&] { return !result; }, 3 * kExchangeLimitMs, follow);
  // No result within the limit: the boxes or the status panes give the reason.
  if (!result) return judge(kAnyBox, what);

  using End = params::SafeWriteEnd;
  Outcome o;
  // Filled before the switch; each case rebuilds o from the same data.
  o.data.insert(QStringLiteral("changes"), params::ChangesJson(result->changes));
  o.data.insert(QStringLiteral("backup"),
                result->backupPath.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(result->backupPath));
  const QString changed = result->changes.size() == 1
                              ? tr("1 个字段已改", "1 field changed")
                              : tr("%1 个字段已改", "%1 fields changed").arg(result->changes.size());
  // Once anything may have been written, the result says where the old settings are kept.
  const QString backupText = !result->backupPath.isEmpty() ? tr(", 备份 %1", ", backup %1").arg(result->backupPath)
                             : backup                      ? tr(", 没有保留备份", ", no backup kept")
                                      : tr(", 没有保留备份 (--no-backup)", ", no backup kept (--no-backup)");
  switch (result->end) {
    case End::Verified:
      o = {true, tr("已写入并核对, ", "written and verified, ") + changed + backupText, o.data};
      break;
    case End::Written:
      o = {true, tr("已写入, ", "written, ") + changed + backupText, o.data};
      break;
    case End::Unchanged:
      o = {true, tr("没有要改的, 没有写入", "nothing to change, nothing written"), o.data};
      break;
    case End::Declined:
      o = {false, tr("写入: 未确认, 没有写入", "write: not confirmed, nothing written"), o.data};
      break;
    case End::Mismatch:
      // Inserted before o is reassigned, so the rebuilt outcome carries the mismatches too.
      o.data.insert(QStringLiteral("mismatches"), params::ChangesJson(result->mismatches));
      o = {false,
           tr("已写入, 但读回的不同: ", "written, but the read-back differs: ") +
               changesText(result->mismatches, tr("写入", "written"), tr("读回", "read back")) + backupText,
           o.data};
      break;
    case End::BackupFailed:
      o = {false,
           tr("写入: 备份无法保存到 %1; 没有写入 (--no-backup 不保留备份即可写入)",
              "write: the backup could not be saved to %1; nothing written (--no-backup writes without one)")
               .arg(result->backupFailure),
           o.data};
      break;
    case End::Refused:
    case End::Failed: {
      Outcome why = judge(kAnyBox, what);
      // If judge finds no failing box, the status panes' text is the reason.
      if (why.ok) why.message = what + QStringLiteral(": ") + stoppedText();
      // The backup is mentioned only when one was saved before the failure.
      o = {false, why.message + (result->backupPath.isEmpty() ? QString() : backupText), o.data};
      break;
    }
  }
  return o;
}

Outcome Session::verify(const QString& file) {
  // The file over what the gateway holds, as a write of it would send.
  const GatewayIdentity id = identify();
  const Outcome read = readIntoFields();
  if (!read.ok) {
    record(Operation::Verify, read, id, nullptr, file);
    return read;
  }
  // Copied before loadProfile overwrites the fields, so the diff compares against what the gateway
  // held.
  const params::ImageBytes gateway = ParameterImageOf(*comm_).bytes;
  Outcome loaded = loadProfile(file);
  if (!loaded.ok) return loaded;
  params::ParameterImage expected;
  // Starting from the gateway's bytes keeps the parts the fields do not cover, as a write of the
  // file would.
  expected.bytes = gateway;
  // Set here so that judge sees only the conversion's messages.
  mark_ = dialogs_.messages.size();
  if (!params::ShowConversionErrors(dialogs_, [&] { expected.FillFromFields(fields_, dialogs_, captions_.lang()); }))
    return judge(kAnyBox, tr("核对: ", "verify: ") + file);
  const QList<params::FieldChange> differ =
      params::DiffImages(gateway, expected.bytes, ui::windowFieldLabels(), captions_.lang());
  Outcome o;
  o.data.insert(QStringLiteral("differences"), params::ChangesJson(differ));
  if (differ.isEmpty()) {
    o.ok = true;
    o.message = tr("网关中的设置与 %1 相同", "the gateway holds %1").arg(file);
  } else {
    o.message = (differ.size() == 1 ? tr("1 个字段不同: ", "1 field differs: ")
                                    : tr("%1 个字段不同: ", "%1 fields differ: ").arg(differ.size())) +
                changesText(differ, tr("网关", "gateway"), tr("文件", "file"));
  }
  Outcome logged = o;
  // Only the logged text gets the "differs from the file" prefix; the returned message stays as
  // built.
  if (!o.ok) logged.message = tr("与文件不同: ", "differs from the file: ") + o.message;
  record(Operation::Verify, logged, id, &gateway, file);
  return o;
}

}  // namespace gx::cli

#include "cli/session.h"

#include <QJsonArray>
#include <optional>

#include "app/instances.h"
#include "base/clock.h"
#include "engine/commform.h"
#include "engine/devicecommands.h"
#include "engine/devicequeries.h"
#include "engine/password.h"
#include "engine/portview.h"
#include "link/opencom.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "profiles/backupprofile.h"
#include "profiles/profilecommands.h"
#include "records/csvexport.h"
#include "records/historyface.h"
#include "records/recordcommands.h"
#include "terminals/kx2.h"
#include "ui/fieldlabels.h"

namespace gx::cli {

namespace {

// The longest any one exchange may take: the engine's own time-outs end
// every exchange long before; this only guards against a stuck run.
constexpr int kExchangeLimitMs = 60'000;
// A full record read walks hundreds of blocks.
constexpr int kRecordReadLimitMs = 30 * 60'000;

Captions captionsIn(Lang lang) {
  Captions c;
  c.setLang(lang);
  return c;
}

}  // namespace

QString oneLine(const QString& text) { return text.simplified(); }

const QString Session::kAnyBox = QStringLiteral("\x01any box");

Session::Session(Clock& clock, SerialLine& line, Lang lang, Wait wait)
    : clock_(clock), captions_(captionsIn(lang)), fields_(captions_), wait_(std::move(wait)) {
  comm_ = std::make_unique<CommForm>(fields_, dialogs_, captions_, clock, line);
  app::CreateCommandObjects(*comm_);
  ShowConnectionPane(fields_, captions_, false);  // as the window's caption pass leaves it
  auto now = [&clock] { return clock.now(); };
  xmlc_ = std::make_unique<txmlc>(fields_, dialogs_, captions_, now, [](FieldAccess& f) { ResetParameterFields(f); });
  csv_ = std::make_unique<CsvExport>(fields_, dialogs_, captions_, now);
  dialogs_.answerQuestion = [this](const QString& question) { return confirm && confirm(question); };
}

Session::~Session() { close(); }

void Session::close() {
  if (comm_ && comm_->opencom->isOpen()) comm_->opencom->Close();
}

bool Session::exchange(const std::function<void()>& start, const std::function<bool()>& busy, int limitMs) {
  mark_ = dialogs_.messages.size();
  start();
  return wait_(
      [&] {
        const bool shown = dialogs_.messages.size() > mark_;
        return !comm_->AnyAwaiting() && (!busy() || shown);
      },
      limitMs);
}

QString Session::stoppedText() const {
  const QString why = oneLine(fields_.text(QStringLiteral("rzstspn2")));
  const QString where = oneLine(fields_.text(QStringLiteral("rzstspn3")));
  return why.isEmpty() ? where : where + QStringLiteral(" (") + why + QLatin1Char(')');
}

Outcome Session::judge(const QString& success, const QString& what) const {
  for (size_t i = mark_; i < dialogs_.messages.size(); ++i) {
    const CliDialogs::Message& m = dialogs_.messages[i];
    if (m.kind == CliDialogs::Kind::Box && (success == kAnyBox || oneLine(m.text) == oneLine(success))) continue;
    QString text = oneLine(m.text);
    if (!m.detail.isEmpty()) text += QStringLiteral(": ") + oneLine(m.detail);
    return {false, what + QStringLiteral(": ") + text, {}};
  }
  const bool boxShown = dialogs_.messages.size() > mark_;
  if (!success.isEmpty() && success != kAnyBox && !boxShown) {
    const QString stopped = stoppedText();
    return {false, what + QStringLiteral(": ") + (stopped.isEmpty() ? QStringLiteral("no answer") : stopped), {}};
  }
  return {true, what, {}};
}

Outcome Session::open(const QString& port) {
  mark_ = dialogs_.messages.size();
  fields_.setText(QStringLiteral("cbb114"), port);
  comm_->TogglePort();
  if (comm_->opencom->isOpen()) return {true, QStringLiteral("port open"), {}};
  const Outcome why = judge(kAnyBox, QStringLiteral("cannot open ") + port);  // the error box says why
  return {false, why.message, {}};
}

Outcome Session::verifyPassword() {
  if (!password.isEmpty()) fields_.setText(QStringLiteral("RzEdit15"), password);
  tpassword* p = comm_->command<Slot::password>();
  exchange([p] { p->Execute(); }, [] { return true; }, kExchangeLimitMs);
  return judge(captions_(Txt::MsgPasswordCorrect), QStringLiteral("password"));
}

Outcome Session::info() {
  const char* const edits[] = {"RzEdit11", "RzEdit12", "RzEdit13", "RzEdit14"};
  for (const char* e : edits) fields_.setText(QString::fromLatin1(e), QString());
  CommForm* c = comm_.get();
  exchange([c] { ReadDeviceInfo(*c); }, [] { return false; }, kExchangeLimitMs);
  Outcome o = judge({}, QStringLiteral("info"));
  if (!o.ok) return o;
  if (fields_.text(QStringLiteral("RzEdit11")).isEmpty()) return {false, QStringLiteral("info: ") + stoppedText(), {}};
  const char* const keys[] = {"model", "version", "imei", "signal"};
  for (int i = 0; i < 4; ++i) o.data.insert(QLatin1String(keys[i]), fields_.text(QString::fromLatin1(edits[i])));
  o.message = QStringLiteral("%1 %2, IMEI %3, signal %4")
                  .arg(o.data[QLatin1String("model")].toString(), o.data[QLatin1String("version")].toString(),
                       o.data[QLatin1String("imei")].toString(), o.data[QLatin1String("signal")].toString());
  return o;
}

Outcome Session::saveFile(const QString& path, const std::function<void()>& save, const QString& what) {
  mark_ = dialogs_.messages.size();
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
  if (progress) progress(QStringLiteral("reading the parameters"));
  exchange([c] { ReadGatewaySettings(*c); }, [r] { return r->running(); }, kExchangeLimitMs);
  return judge(captions_(Txt::MsgSuccess), QStringLiteral("read"));
}

Outcome Session::read(const QString& out) {
  const Outcome o = readIntoFields();
  if (!o.ok) return o;
  return saveFile(
      out, [this] { xmlc_->SaveGatewayProfile(); }, QStringLiteral("saved"));
}

Outcome Session::loadProfile(const QString& file) {
  return saveFile(
      file, [this] { xmlc_->LoadGatewayProfile(); }, QStringLiteral("loaded"));
}

Outcome Session::setTime() {
  CommForm* c = comm_.get();
  const QDateTime now = clock_.now();
  exchange([c] { SetDeviceTime(*c); }, [] { return true; }, kExchangeLimitMs);
  Outcome o = judge(captions_(Txt::MsgSuccess), QStringLiteral("time"));
  if (o.ok) {
    o.message = QStringLiteral("clock set to ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    o.data.insert(QStringLiteral("time"), now.toString(Qt::ISODate));
  }
  return o;
}

Outcome Session::readRecords(bool alarms, const QString& csv) {
  CommForm* c = comm_.get();
  const RecordPage page = alarms ? RecordPage::Alarm : RecordPage::History;
  thistoryface* reader =
      alarms ? static_cast<thistoryface*>(c->command<Slot::alarmRecord>()) : c->command<Slot::historyface>();
  const QString what = alarms ? QStringLiteral("alarms") : QStringLiteral("history");
  if (progress) progress(QStringLiteral("reading the ") + what);
  exchange([c, page] { ReadAllRecordsOf(*c, page); }, [reader] { return reader->reading() || reader->running(); },
           kRecordReadLimitMs);
  // A read with blocks missing says so in its box: that is no complete copy.
  const Outcome o = judge(captions_(Txt::MsgLoadingComplete), what);
  if (!o.ok) return o;
  return saveFile(
      csv, [this, alarms] { alarms ? csv_->ExportAlarmCsv() : csv_->ExportHistoryCsv(); }, QStringLiteral("saved"));
}

Outcome Session::history(const QString& csv) { return readRecords(false, csv); }
Outcome Session::alarms(const QString& csv) { return readRecords(true, csv); }

Outcome Session::terminal(int number, const QString& out) {
  if (number < kx2::kFirstTerminal || number > kx2::kLastTerminal)
    return {false,
            QStringLiteral("terminal %1: the terminals are numbered %2 to %3")
                .arg(number)
                .arg(kx2::kFirstTerminal)
                .arg(kx2::kLastTerminal),
            {}};
  CommForm* c = comm_.get();
  tsingleregisterKx2* reader = c->command<Slot::singleregisterKx2>();
  fields_.setIndex(QStringLiteral("RzComboBox1"), number - 1);
  if (progress) progress(QStringLiteral("reading terminal %1").arg(number));
  exchange([c] { ReadKxTh(*c); }, [reader] { return reader->running(); }, kExchangeLimitMs);
  const Outcome o = judge(captions_(Txt::MsgSuccess), QStringLiteral("terminal %1").arg(number));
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
      out, [this] { xmlc_->SaveTerminalProfile(); }, QStringLiteral("saved"));
}

namespace {

QJsonArray changesJson(const QList<params::FieldChange>& changes) {
  QJsonArray out;
  for (const params::FieldChange& c : changes)
    out.append(QJsonObject{{QStringLiteral("field"), c.field},
                           {QStringLiteral("page"), c.page},
                           {QStringLiteral("caption"), c.caption},
                           {QStringLiteral("before"), c.before},
                           {QStringLiteral("after"), c.after}});
  return out;
}

// "page / caption: 'before' -> 'after'" for each change, joined on one line.
QString changesText(const QList<params::FieldChange>& changes, const char* before, const char* after) {
  QStringList parts;
  for (const params::FieldChange& c : changes)
    parts << QStringLiteral("%1 / %2: %3 '%4', %5 '%6'")
                 .arg(c.page, c.caption.isEmpty() ? c.field : c.caption, QLatin1String(before), c.before,
                      QLatin1String(after), c.after);
  return parts.join(QStringLiteral("; "));
}

}  // namespace

Outcome Session::write(const QString& file) {
  // As an installer does it in the window: read, load the file, write. What
  // the file does not carry (hidden settings) keeps the gateway's value.
  const Outcome read = readIntoFields();
  if (!read.ok) return read;
  Outcome loaded = loadProfile(file);
  if (!loaded.ok) return loaded;
  const params::FieldLabels& labels = ui::windowFieldLabels();
  params::SafeWriter writer(*comm_, labels, profiles::BackupProfileWriter(fields_, dialogs_, labels, captions_));
  writer.folders = backupFolder.isEmpty() ? profiles::standardProfileFolders() : AppFolders{backupFolder, backupFolder};
  // Nobody is at the screen to weigh a write without its backup: that takes --no-backup.
  writer.steps.backup = backup;
  writer.askWithoutBackup = false;
  std::optional<params::SafeWriteResult> result;
  writer.finished = [&result](const params::SafeWriteResult& r) { result = r; };
  if (progress) progress(QStringLiteral("reading, comparing and writing the parameters"));
  exchange([&writer] { writer.Start(); }, [&] { return !result; }, 3 * kExchangeLimitMs);
  if (!result) return judge(kAnyBox, QStringLiteral("write"));

  using End = params::SafeWriteEnd;
  Outcome o;
  o.data.insert(QStringLiteral("changes"), changesJson(result->changes));
  o.data.insert(QStringLiteral("backup"),
                result->backupPath.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(result->backupPath));
  const QString changed = result->changes.size() == 1 ? QStringLiteral("1 field changed")
                                                      : QStringLiteral("%1 fields changed").arg(result->changes.size());
  // Once anything may have been written, the result says where the old settings are kept.
  const QString backupText = !result->backupPath.isEmpty() ? QStringLiteral(", backup ") + result->backupPath
                             : backup                      ? QStringLiteral(", no backup kept")
                                                           : QStringLiteral(", no backup kept (--no-backup)");
  switch (result->end) {
    case End::Verified:
      o = {true, QStringLiteral("written and verified, ") + changed + backupText, o.data};
      break;
    case End::Written:
      o = {true, QStringLiteral("written, ") + changed + backupText, o.data};
      break;
    case End::Unchanged:
      o = {true, QStringLiteral("nothing to change, nothing written"), o.data};
      break;
    case End::Declined:
      o = {false, QStringLiteral("write: not confirmed, nothing written"), o.data};
      break;
    case End::Mismatch:
      o.data.insert(QStringLiteral("mismatches"), changesJson(result->mismatches));
      o = {false,
           QStringLiteral("written, but the read-back differs: ") +
               changesText(result->mismatches, "written", "read back") + backupText,
           o.data};
      break;
    case End::BackupFailed:
      o = {false,
           QStringLiteral("write: the backup could not be saved to ") + result->backupFailure +
               QStringLiteral("; nothing written (--no-backup writes without one)"),
           o.data};
      break;
    case End::Refused:
    case End::Failed: {
      Outcome why = judge(kAnyBox, QStringLiteral("write"));
      if (why.ok) why.message = QStringLiteral("write: ") + stoppedText();
      o = {false, why.message + (result->backupPath.isEmpty() ? QString() : backupText), o.data};
      break;
    }
  }
  return o;
}

Outcome Session::verify(const QString& file) {
  // The file over what the gateway holds, as a write of it would send.
  const Outcome read = readIntoFields();
  if (!read.ok) return read;
  const params::ImageBytes gateway = ParameterImageOf(*comm_).bytes;
  Outcome loaded = loadProfile(file);
  if (!loaded.ok) return loaded;
  params::ParameterImage expected;
  expected.bytes = gateway;
  mark_ = dialogs_.messages.size();
  if (!params::ShowConversionErrors(dialogs_, [&] { expected.FillFromFields(fields_, dialogs_, captions_.lang()); }))
    return judge(kAnyBox, QStringLiteral("verify: ") + file);
  const QList<params::FieldChange> differ =
      params::DiffImages(gateway, expected.bytes, ui::windowFieldLabels(), captions_.lang());
  Outcome o;
  o.data.insert(QStringLiteral("differences"), changesJson(differ));
  if (differ.isEmpty()) {
    o.ok = true;
    o.message = QStringLiteral("the gateway holds ") + file;
  } else {
    o.message = (differ.size() == 1 ? QStringLiteral("1 field differs: ")
                                    : QStringLiteral("%1 fields differ: ").arg(differ.size())) +
                changesText(differ, "gateway", "file");
  }
  return o;
}

}  // namespace gx::cli

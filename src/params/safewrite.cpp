/*
 * Builds the safe write around a parameter write: it renders image fields as the texts their
 * controls show, diffs two images into FieldChange rows, claims backup file names, and runs the
 * write as a sequence. SafeWriter::Start gathers the pages to check them, then either writes at
 * once or reads the gateway; CurrentRead asks, backs up and calls WriteNow; Written optionally
 * starts the read-back; ReadBack compares; every path ends in Finish, which shows the status, logs
 * the run and calls finished. Each transfer callback is deferred through Later, and the run's
 * state (stage_, running_, result_, the three images) lives in the SafeWriter between these calls.
 */
#include "params/safewrite.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

#include "base/fields.h"
#include "base/userprefs.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "link/opencom.h"
#include "params/homepage.h"

namespace gx::params {

namespace {

// Texts of the safe write, Chinese first.
struct Pair {
  const char* cn;
  const char* en;
};
// %1 is the number of changes, filled in by CurrentRead with one arg call.
constexpr Pair kAskChanges{"网关将有 %1 项参数改变, 是否写入?", "%1 value(s) on the gateway will change. Write them?"};
constexpr Pair kNoChanges{"网关中的参数与要写入的相同, 写入不会改变任何参数。仍然写入?",
                          "The gateway already holds these settings: writing changes nothing. Write anyway?"};
// Takes two arguments, the native path then the platform's reason, filled by a single arg(native,
// why).
constexpr Pair kBackupFailed{"网关参数的备份无法保存到 \"%1\": %2。不备份继续写入?",
                             "The backup of the gateway's settings could not be saved to \"%1\": %2. Write without "
                             "a backup?"};
constexpr Pair kBackupLine{"写入前读取的参数已备份到: %1", "Backup of the settings read before the write: %1"};
constexpr Pair kVerified{"写入成功, 回读校验一致!", "Written and read back: the gateway holds every byte as written!"};
constexpr Pair kMismatch{"已写入, 但回读有 %1 项与写入的不同:", "Written, but %1 value(s) read back differ:"};
// The four slots are page, caption, the written text and the read-back text, in that order.
constexpr Pair kMismatchRow{"%1 / %2: 应为 \"%3\", 读到 \"%4\"", "%1 / %2: expected \"%3\", read \"%4\""};
constexpr Pair kReadBackFailed{"参数已写入, 但无法回读校验。",
                               "The settings were written but could not be read back to check them."};
// The status pane after the write: what it did, whatever box came before.
constexpr Pair kStatusVerified{"已写入, 回读校验一致", "written and read back: equal"};
constexpr Pair kStatusWritten{"已写入", "written"};
constexpr Pair kStatusMismatch{"已写入, 但回读有 %1 项不同", "written, but %1 value(s) read back differ"};
constexpr Pair kStatusDeclined{"未写入: 写入已取消", "nothing written: the write was cancelled"};
constexpr Pair kStatusUnchanged{"未写入: 网关参数与要写入的相同",
                                "nothing written: the gateway already holds these values"};
constexpr Pair kStatusRefused{"未写入: 有参数未通过检查", "nothing written: a value was refused"};
constexpr Pair kStatusNoBackup{"未写入: 无法保存备份", "nothing written: the backup could not be kept"};
// Both bounds are inclusive offsets: an unheld run covering bytes 0..3 reads "bytes 0-3".
constexpr Pair kNoField{"字节 %1-%2 (无对应参数)", "bytes %1-%2 (no field)"};
// %1 is the timer's 1-based number and %2 the column caption.
constexpr Pair kTimer{"定时器%1 %2", "Timer %1 %2"};
constexpr Pair kTicked{"选中", "ticked"};
constexpr Pair kUnticked{"未选中", "not ticked"};
constexpr Pair kHexMark{"HEX: %1", "HEX: %1"};
// The column order matches the four cells ChangeRows builds per row: page, caption, before, after.
constexpr Pair kHeaders[] = {
    {"页面", "Page"}, {"参数", "Field"}, {"网关当前值", "Gateway now"}, {"将写入", "To write"}};
constexpr Pair kTitle{"安全写入设置", "Safe Write Settings"};
// Same positions as kStepKeys and the diff, backup, verify members; the load and save functions
// index both by that position.
constexpr Pair kStepCaptions[] = {
    {"写入前读取网关参数, 显示将改变的参数并确认", "Before writing, read the gateway and show what will change"},
    {"写入前把读取的参数备份为配置文件", "Keep a backup profile of the settings read before writing"},
    {"写入后回读, 逐字节校验", "After writing, read back and compare byte for byte"},
};
constexpr const char* kStepKeys[] = {"safeWrite/diff", "safeWrite/backup", "safeWrite/verify"};

// Chinese only for Lang::Chinese; any other language gets the English text.
QString in(Lang lang, const Pair& p) { return QString::fromUtf8(lang == Lang::Chinese ? p.cn : p.en); }

// Each byte becomes two uppercase hex digits joined by spaces, e.g. {0x0A, 0xFF} gives "0A FF"; n
// of 0 gives an empty string.
QString hexOf(const uint8_t* p, int n) {
  QStringList parts;
  for (int i = 0; i < n; ++i) parts << QStringLiteral("%1").arg(p[i], 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(QLatin1Char(' '));
}

// One value a person sees of a field: the control it shows on and its text.
struct Shown {
  QString control;
  QString caption;
  QString text;
};

// 0xFF means nothing selected and shows as empty; an index past the combo's items shows as its
// number, so index 7 of a five-item combo gives "7".
QString itemText(const FieldLabels& labels, const char* combo, int index, Lang lang) {
  if (index == 0xFF) return {};
  const QStringList items = labels.items(QString::fromLatin1(combo), lang);
  return index < items.size() ? items[index] : QString::number(index);
}

// Collapses whitespace runs, line breaks included, into single spaces and trims both ends, so the
// status text fits one log line.
QString oneLineOf(const QString& text) { return text.simplified(); }

QString tick(bool on, Lang lang) { return in(lang, on ? kTicked : kUnticked); }

// The values of one field as its controls would show them.
QList<Shown> shownValues(const ImageField& f, int ordinal, const uint8_t* p, const FieldLabels& labels, Lang lang) {
  const auto name = [&f](int i) { return QString::fromLatin1(f.names[size_t(i)]); };
  const auto caption = [&](int i) { return labels.caption(name(i), lang); };
  QList<Shown> out;
  switch (f.enc) {
    case Enc::U16:
      // Little-endian: p[0] = 0x34 and p[1] = 0x12 give 4660.
      out.push_back({name(0), caption(0), QString::number(p[0] + 256 * p[1])});
      break;
    case Enc::U8:
      out.push_back({name(0), caption(0), QString::number(p[0])});
      break;
    case Enc::Octets: {
      QStringList parts;
      for (int i = 0; i < 4; ++i) parts << ByteOr251Text(p[i]);
      // The address shows as empty only when all four parts are empty; otherwise the parts are
      // joined with dots, empty ones included.
      const bool empty = std::all_of(parts.cbegin(), parts.cend(), [](const QString& s) { return s.isEmpty(); });
      out.push_back({name(0), caption(0), empty ? QString() : parts.join(QLatin1Char('.'))});
      break;
    }
    case Enc::TextZ:
      out.push_back({name(0), caption(0), UnpackTextZ(ConstBuffer(p, f.size), f.size - 1)});
      break;
    case Enc::Packet: {
      // The count byte is clamped to kPacketPayload so a corrupt count never reads past the
      // payload; a last byte of 1 shows the bytes as hex behind the HEX mark, any other value as
      // text.
      const int count = std::min<int>(p[kPacketPayload], kPacketPayload);
      const ConstBuffer field(p, kPacketSize);
      const QString text =
          p[kPacketSize - 1] == 1 ? in(lang, kHexMark).arg(BytesToHex(field, count)) : BytesToText(field, count);
      out.push_back({name(0), caption(0), text});
      break;
    }
    case Enc::Flags: {
      // Each box shows the bit at kFlagBits[i]; bits not listed there show on no box, so a change
      // in them reaches DiffImages' byte fallback.
      const int word = p[0] | (p[1] << 8);
      for (size_t i = 0; i < kFlagBits.size(); ++i)
        out.push_back({name(int(i)), caption(int(i)), tick((word >> kFlagBits[i]) & 1, lang)});
      break;
    }
    case Enc::Timer: {
      // The timer lines have no caption of their own: the column's, after the timer's number.
      const int timer = ordinal + 1;
      const auto timerCaption = [&](int i) { return in(lang, kTimer).arg(timer).arg(caption(i)); };
      // Bit 7 of the first byte is masked off for the day combo and shown inverted on the enable
      // box: 0x83 shows day item 3 with the box not ticked.
      out.push_back({name(0), timerCaption(0), itemText(labels, f.names[0], p[0] & 0x7F, lang)});
      out.push_back({name(1), timerCaption(1), itemText(labels, f.names[1], p[1], lang)});
      out.push_back({name(2), timerCaption(2), itemText(labels, f.names[2], p[2], lang)});
      out.push_back({name(3), timerCaption(3), itemText(labels, f.names[3], p[3], lang)});
      out.push_back({name(4), timerCaption(4), tick(!(p[0] & 0x80), lang)});
      break;
    }
    case Enc::Index:
      out.push_back({name(0), caption(0), itemText(labels, f.names[0], p[0], lang)});
      break;
    case Enc::Mode:
      // Bits 0..3 pick the mode item and bit 7 the transport item (1 when set, else 0); bits 4..6
      // show on no control.
      out.push_back({name(0), caption(0), itemText(labels, f.names[0], p[0] & 0x0F, lang)});
      out.push_back({name(1), caption(1), itemText(labels, f.names[1], (p[0] & 0x80) ? 1 : 0, lang)});
      break;
    case Enc::Options:
      // Bits 0..2 one box each; bits 3..7 show nowhere.
      for (int bit = 0; bit < 3; ++bit) out.push_back({name(bit), caption(bit), tick(p[0] & (1u << bit), lang)});
      break;
  }
  return out;
}

}  // namespace

// ---- settings

SafeWriteSteps LoadSafeWriteSteps(const UserPrefs& prefs) {
  // A step never chosen is on.
  const auto on = [&](int i) { return prefs.text(QLatin1String(kStepKeys[i])) != QLatin1String("false"); };
  // Any stored text other than "false", the empty text of a key never saved included, counts as
  // on.
  return {on(0), on(1), on(2)};
}

void SaveSafeWriteSteps(UserPrefs& prefs, const SafeWriteSteps& steps) {
  // All three keys are written every time, so a saved choice never depends on an earlier one.
  const bool values[] = {steps.diff, steps.backup, steps.verify};
  for (int i = 0; i < 3; ++i)
    prefs.setText(QLatin1String(kStepKeys[i]), values[i] ? QStringLiteral("true") : QStringLiteral("false"));
}

QStringList SafeWriteStepCaptions(Lang lang) {
  QStringList out;
  for (const Pair& p : kStepCaptions) out << in(lang, p);
  return out;
}

QString SafeWriteSettingsTitle(Lang lang) { return in(lang, kTitle); }

// ---- diff

QList<FieldChange> DiffImages(const ImageBytes& before, const ImageBytes& after, const FieldLabels& labels, Lang lang) {
  // The offset orders the result; shown decides which copy of a control wins in the merge below.
  struct Found {
    int offset;
    FieldChange change;
    bool shown = true;  // from the place a read shows, not a copy written alongside
  };
  std::vector<Found> found;
  // Marks every byte a table field holds, so the second pass reports only the rest.
  std::array<bool, kImageSize> covered{};
  int timers = 0;
  for (const ImageField& f : imageFields()) {
    // The ordinal is counted before the equality check, so timer numbers stay right even when
    // earlier timers are unchanged.
    const int ordinal = f.enc == Enc::Timer ? timers++ : 0;
    std::fill_n(covered.begin() + f.offset, f.size, true);
    const uint8_t* a = before.data() + f.offset;
    const uint8_t* b = after.data() + f.offset;
    if (std::equal(a, a + f.size, b)) continue;
    const QList<Shown> was = shownValues(f, ordinal, a, labels, lang);
    const QList<Shown> now = shownValues(f, ordinal, b, labels, lang);
    bool named = false;
    // Values whose texts agree are skipped even though the field's bytes differ; if every text
    // agrees, named stays false.
    for (qsizetype i = 0; i < was.size(); ++i) {
      if (was[i].text == now[i].text) continue;
      named = true;
      found.push_back({f.offset,
                       {was[i].control, labels.page(was[i].control, lang), was[i].caption, was[i].text, now[i].text,
                        f.offset, f.size},
                       f.shown});
    }
    // Bytes no shown value reflects still differ: name the field with its bytes.
    if (!named) {
      // E.g. a text field differing only past its terminating zero shows the same text on both
      // sides, so it is named once with all its bytes in hex, under its first value's caption, or
      // the control name when the encoding yields no values.
      const QString control = QString::fromLatin1(f.names[0]);
      found.push_back({f.offset,
                       {control, labels.page(control, lang), was.isEmpty() ? control : was[0].caption, hexOf(a, f.size),
                        hexOf(b, f.size), f.offset, f.size},
                       f.shown});
    }
  }
  // Runs of bytes that no field holds.
  for (int at = 0; at < kImageSize;) {
    // Finds maximal runs of unheld bytes: if bytes 0..3 are unheld, they are compared as one run
    // and reported as one entry when any of them differs.
    if (covered[size_t(at)]) {
      ++at;
      continue;
    }
    int end = at;
    while (end < kImageSize && !covered[size_t(end)]) ++end;
    const uint8_t* a = before.data() + at;
    const uint8_t* b = after.data() + at;
    // These entries have an empty field name, so the merge below never joins them, and shown keeps
    // its default of true.
    if (!std::equal(a, a + (end - at), b))
      found.push_back({at,
                       {QString(), QString(), in(lang, kNoField).arg(at).arg(end - 1), hexOf(a, end - at),
                        hexOf(b, end - at), at, end - at}});
    at = end;
  }
  // A control that fills several places (the Ethernet reconnect count and
  // its copies) is one value to the user: named once, where a read shows it
  // when that place differs, else at its first differing copy.
  std::vector<Found> once;
  // Keeps the first entry per control; a later one replaces it only when it comes from a shown
  // field and the kept one does not.
  for (const Found& f : found) {
    const auto same = std::find_if(once.begin(), once.end(), [&f](const Found& o) {
      return !f.change.field.isEmpty() && o.change.field == f.change.field;
    });
    if (same == once.end())
      once.push_back(f);
    else if (f.shown && !same->shown)
      *same = f;
  }
  // Replacements can leave a later offset in an earlier slot, so the list is re-sorted; being
  // stable, values of the same field keep their control order.
  std::stable_sort(once.begin(), once.end(), [](const Found& x, const Found& y) { return x.offset < y.offset; });
  QList<FieldChange> out;
  for (const Found& f : once) out.push_back(f.change);
  return out;
}

// Skips fields a read does not show and keeps each control's first value, with before and after
// both set to it.
QList<FieldChange> ImageValues(const ImageBytes& image, const FieldLabels& labels, Lang lang) {
  QList<FieldChange> out;
  QSet<QString> seen;
  int timers = 0;
  for (const ImageField& f : imageFields()) {
    // Counted before the skip, so timer numbers match those DiffImages gives.
    const int ordinal = f.enc == Enc::Timer ? timers++ : 0;
    // The copies written alongside hold the same value as the place a read shows.
    if (!f.shown) continue;
    for (const Shown& v : shownValues(f, ordinal, image.data() + f.offset, labels, lang)) {
      if (seen.contains(v.control)) continue;
      seen.insert(v.control);
      out.push_back({v.control, labels.page(v.control, lang), v.caption, v.text, v.text, f.offset, f.size});
    }
  }
  return out;
}

QList<QStringList> ChangeRows(const QList<FieldChange>& changes) {
  QList<QStringList> rows;
  for (const FieldChange& c : changes) rows.push_back({c.page, c.caption, c.before, c.after});
  return rows;
}

// Bytes 4 and 5, little-endian: 0x39 and 0x30 give 12345.
int DeviceIdOf(const ImageBytes& image) { return image[4] + 256 * image[5]; }

QString BackupFileName(int deviceId, const QDateTime& at, int copy) {
  const QString stem = QStringLiteral("backup_%1_%2").arg(deviceId).arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
  // Copy 1 gives backup_<id>_<stamp>.xml; copy 3 gives backup_<id>_<stamp>_3.xml.
  return copy > 1 ? stem + QStringLiteral("_%1.xml").arg(copy) : stem + QStringLiteral(".xml");
}

QString ClaimBackupPath(const QString& folder, int deviceId, const QDateTime& at, QString& why) {
  // A backup may be the only copy of what a gateway held: never replace one.
  constexpr int kMostCopies = 1000;
  // NewOnly fails when the name exists, which moves on to the next copy; the opened file closes
  // when claim leaves scope, leaving the empty file as the claim.
  for (int copy = 1; copy <= kMostCopies; ++copy) {
    const QString path = QDir(folder).filePath(BackupFileName(deviceId, at, copy));
    QFile claim(path);
    if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
    // The open failed though no file exists, so the cause is something other than a taken name,
    // and trying another copy would fail the same way.
    if (!claim.exists()) {
      why = claim.errorString();
      return {};
    }
  }
  // Every name from copy 1 to 1000 was taken.
  why = QStringLiteral("%1 backups in the same second").arg(kMostCopies);
  return {};
}

// ---- the sequence

SafeWriter::SafeWriter(CommForm& comm, const FieldLabels& labels, BackupWriter backup)
    : folders(AppFolders::standard(QStringLiteral("config"))),
      comm_(comm),
      labels_(labels),
      backup_(std::move(backup)) {}

SafeWriter::~SafeWriter() = default;

void SafeWriter::Start() {
  // A second Start while a run is under way does nothing.
  if (running()) return;
  result_ = {};
  haveCurrent_ = false;
  // A snapshot of steps: changing steps during the run does not change what this run does.
  running_ = steps;
  // A refused gate ends the run as Failed before the window is locked.
  if (!DebugGatePasses(comm_)) {
    Finish(SafeWriteEnd::Failed);
    return;
  }
  comm_.LockUi();
  // With no step chosen, or a closed port, the kept image is handed to the write as it stands,
  // with no Gather by this class.
  if (!running_.any() || !comm_.opencom->isOpen()) {
    // The plain write; on a closed port it says so as it always has.
    stage_ = Stage::Writing;
    WriteNow(ParameterImageOf(comm_).bytes);
    return;
  }
  ImageBytes target{};
  // Checks that every value fits before anything is read; target is only the check's result here.
  // Nothing else will unlock the window on this path, so it is done here.
  if (!Gather(ParameterImageOf(comm_).bytes, target)) {
    comm_.UnlockUi();
    Finish(SafeWriteEnd::Refused);
    return;
  }
  // Only verify chosen: there is no read before, so the write starts from the kept image.
  if (!running_.diff && !running_.backup) {
    stage_ = Stage::Writing;
    WriteNow(ParameterImageOf(comm_).bytes);
    return;
  }
  stage_ = Stage::ReadingCurrent;
  comm_.command<Slot::homepage_r>()->ReadImageOnly(
      [this](bool complete) { Later(&SafeWriter::CurrentRead, complete); });
}

// Works on a local copy, so out and the base stay untouched when filling fails.
bool SafeWriter::Gather(const ImageBytes& base, ImageBytes& out) {
  ParameterImage image;
  image.bytes = base;
  if (!ShowConversionErrors(comm_.dialogs,
                            [&] { image.FillFromFields(comm_.fields, comm_.dialogs, comm_.captions.lang()); }))
    return false;
  out = image.bytes;
  return true;
}

void SafeWriter::CurrentRead(bool complete) {
  if (!complete) {
    Finish(SafeWriteEnd::Failed);  // the read said why and released the window
    return;
  }
  const Lang lang = comm_.captions.lang();
  const ImageBytes current = comm_.command<Slot::homepage_r>()->readImage();
  // Kept for the backup and as the previous image in Finish's log records.
  current_ = current;
  haveCurrent_ = true;
  // Bytes that no control holds keep the gateway's own values.
  ImageBytes target{};
  // Gathering over the gateway's bytes means the diff shows only what the controls change.
  if (!Gather(current, target)) {
    comm_.UnlockUi();
    Finish(SafeWriteEnd::Refused);
    return;
  }
  result_.changes = DiffImages(current, target, labels_, lang);
  if (running_.diff) {
    QStringList headers;
    for (const Pair& h : kHeaders) headers << in(lang, h);
    // With nothing to change a plain yes/no replaces the table, and a no then ends as Unchanged
    // rather than Declined.
    const bool go = result_.changes.isEmpty()
                        ? comm_.dialogs.askYesNo(in(lang, kNoChanges))
                        : comm_.dialogs.askTable(in(lang, kAskChanges).arg(result_.changes.size()), headers,
                                                 ChangeRows(result_.changes));
    if (!go) {
      comm_.UnlockUi();
      Finish(result_.changes.isEmpty() ? SafeWriteEnd::Unchanged : SafeWriteEnd::Declined);
      return;
    }
  }
  if (running_.backup) {
    const QString folder = folders.forSaving();
    const int id = DeviceIdOf(current);
    const QDateTime at = comm_.clock.now();
    QString why;
    QString path = ClaimBackupPath(folder, id, at, why);
    if (!path.isEmpty()) {
      // A missing backup writer counts as a failure with its own reason.
      why = backup_ ? backup_(path, current) : QStringLiteral("no backup writer");
      // Only the empty claim is removed, and only when the writer reported a failure.
      if (!why.isEmpty()) QFile::remove(path);  // the claim, still empty
    } else {
      // No name could be claimed; the plain name still gives the message and the log a path.
      path = QDir(folder).filePath(BackupFileName(id, at));
    }
    // The log keeps the image as well, also when the file could not be kept.
    Record(Operation::Backup, why.isEmpty() ? OperationOutcome::Success : OperationOutcome::Failed, 1,
           QDir::toNativeSeparators(path) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why), &current,
           nullptr);
    if (why.isEmpty()) {
      result_.backupPath = path;
    } else {
      const QString native = QDir::toNativeSeparators(path);
      result_.backupFailure = native + QStringLiteral(": ") + why;
      // With askWithoutBackup false the run ends here without a question.
      if (!askWithoutBackup || !comm_.dialogs.askYesNo(in(lang, kBackupFailed).arg(native, why))) {
        comm_.UnlockUi();
        Finish(SafeWriteEnd::BackupFailed);
        return;
      }
    }
  }
  stage_ = Stage::Writing;
  // The kept image is set to the gateway's bytes before the write starts; target served only the
  // diff.
  WriteNow(current);
}

void SafeWriter::WriteNow(const ImageBytes& base) {
  ParameterImageOf(comm_).bytes = base;
  // With verify on, Written is deferred through Later because it starts another transfer; without
  // it, it runs inside the callback.
  comm_.command<Slot::homepage_w>()->StartChained([this](bool complete) {
    // Without a read-back the write ends where the plain one does, at once.
    if (running_.verify)
      Later(&SafeWriter::Written, complete);
    else
      Written(complete);
  });
  // edt67 is enabled only while cbb116 has item 1 selected.
  comm_.fields.setEnabled(QStringLiteral("edt67"), comm_.fields.index(QStringLiteral("cbb116")) == 1);
}

void SafeWriter::Written(bool complete) {
  result_.wroteImage = complete;
  // The kept image after the write: the bytes the read-back is compared with.
  written_ = ParameterImageOf(comm_).bytes;
  if (!complete) {
    Finish(SafeWriteEnd::Failed);
    return;
  }
  if (!running_.verify) {
    // The success text plus the backup line, which is empty without a backup.
    comm_.dialogs.messageBox(comm_.captions(Txt::MsgSuccess) + BackupLine());
    comm_.fields.setValue(QStringLiteral("pb1"), 0);
    comm_.UnlockUi();
    Finish(SafeWriteEnd::Written);
    return;
  }
  stage_ = Stage::ReadingBack;
  // Deferred like the first read, so the new transfer starts after the write's handler has
  // returned.
  comm_.command<Slot::homepage_r>()->ReadImageOnly([this](bool c) { Later(&SafeWriter::ReadBack, c); });
}

void SafeWriter::ReadBack(bool complete) {
  const Lang lang = comm_.captions.lang();
  if (!complete) {
    comm_.dialogs.errorBox(in(lang, kReadBackFailed));
    Finish(SafeWriteEnd::Failed);
    return;
  }
  readBack_ = comm_.command<Slot::homepage_r>()->readImage();
  // Written first, so before is what was sent and after what the gateway holds.
  result_.mismatches = DiffImages(written_, readBack_, labels_, lang);
  const QString backupLine = BackupLine();
  comm_.fields.setValue(QStringLiteral("pb1"), 0);
  if (result_.mismatches.isEmpty()) {
    comm_.dialogs.messageBox(in(lang, kVerified) + backupLine);
  } else {
    QString text = in(lang, kMismatch).arg(result_.mismatches.size());
    // One line per mismatch under the count line, then the backup line.
    for (const FieldChange& m : result_.mismatches)
      text += QLatin1Char('\n') + in(lang, kMismatchRow).arg(m.page, m.caption, m.before, m.after);
    comm_.dialogs.errorBox(text + backupLine);
  }
  comm_.UnlockUi();
  Finish(result_.mismatches.isEmpty() ? SafeWriteEnd::Verified : SafeWriteEnd::Mismatch);
}

QString SafeWriter::BackupLine() const {
  if (result_.backupPath.isEmpty()) return {};
  return QLatin1Char('\n') + in(comm_.captions.lang(), kBackupLine).arg(QDir::toNativeSeparators(result_.backupPath));
}

void SafeWriter::Finish(SafeWriteEnd end) {
  // The step it stopped at: the read before, the write, the read back.
  const int step = stage_ == Stage::ReadingCurrent ? 1 : stage_ == Stage::Writing ? 2 : 3;
  stage_ = Stage::Idle;
  // Set before ShowOutcome, which picks its text by this value.
  result_.end = end;
  ShowOutcome();
  if (recorder) {
    // The previous image goes to the log only when the read before the write happened.
    const ImageBytes* before = haveCurrent_ ? &current_ : nullptr;
    switch (end) {
      case SafeWriteEnd::Verified:
      case SafeWriteEnd::Mismatch: {
        // A mismatch still logs the write as a success; only its Verify record fails, at step 3.
        Record(operation, OperationOutcome::Success, 0, result_.backupPath, &written_, before);
        const bool same = end == SafeWriteEnd::Verified;
        Record(Operation::Verify, same ? OperationOutcome::Success : OperationOutcome::Failed, same ? 0 : 3, QString(),
               &readBack_, &written_);
        break;
      }
      case SafeWriteEnd::Written:
        Record(operation, OperationOutcome::Success, 0, result_.backupPath, &written_, before);
        break;
      case SafeWriteEnd::Declined:
      case SafeWriteEnd::Unchanged:
      case SafeWriteEnd::BackupFailed:
      case SafeWriteEnd::Refused:
        // Ends without a write log no images; the detail is empty unless the backup failed.
        Record(operation, OperationOutcome::Refused, 0, result_.backupFailure, nullptr, nullptr);
        break;
      case SafeWriteEnd::Failed:
        // Written whole but not read back: the image is on the gateway.
        Record(operation, result_.wroteImage ? OperationOutcome::Success : OperationOutcome::Failed,
               result_.wroteImage ? 0 : step, result_.backupPath, result_.wroteImage ? &written_ : nullptr, before);
        if (result_.wroteImage && running_.verify)
          Record(Operation::Verify, OperationOutcome::Failed, 3, QString(), nullptr, nullptr);
        break;
    }
  }
  // Called last, after the status and the log are done.
  if (finished) finished(result_);
}

void SafeWriter::Record(Operation op, OperationOutcome outcome, int step, const QString& detail,
                        const ImageBytes* image, const ImageBytes* previous) const {
  if (!recorder) return;
  OperationReport r;
  r.operation = op;
  r.outcome = outcome;
  // The step is kept only for a failed outcome; anything else records 0.
  r.failedStep = outcome == OperationOutcome::Failed ? step : 0;
  r.port = port;
  r.identity = identity;
  // The status pane's text, flattened to one line.
  r.message = oneLineOf(comm_.fields.text(QStringLiteral("rzstspn3")));
  r.detail = detail;
  // Each image is copied whole, kImageSize bytes.
  if (image) r.image = QByteArray(reinterpret_cast<const char*>(image->data()), kImageSize);
  if (previous) r.previous = QByteArray(reinterpret_cast<const char*>(previous->data()), kImageSize);
  recorder->record(r);
}

void SafeWriter::ShowOutcome() {
  // A failed transfer has already said at which step it stopped, and its bar
  // shows how far it got; every other end says here what became of the write,
  // so a full bar left by the read before a cancelled write does not linger.
  if (result_.end == SafeWriteEnd::Failed) return;
  // In the order of SafeWriteEnd.
  static constexpr const Pair* kStatusOf[] = {&kStatusVerified,  &kStatusWritten,  &kStatusMismatch, &kStatusDeclined,
                                              &kStatusUnchanged, &kStatusNoBackup, &kStatusRefused};
  // Ties the table's length to Failed's position, so adding an end before Failed without a text
  // here fails to build.
  static_assert(std::size(kStatusOf) == size_t(SafeWriteEnd::Failed));
  QString text = in(comm_.captions.lang(), *kStatusOf[size_t(result_.end)]);
  // Only the mismatch text has a %1, the number of differing values.
  if (result_.end == SafeWriteEnd::Mismatch) text = text.arg(result_.mismatches.size());
  comm_.fields.setValue(QStringLiteral("pb1"), 0);
  comm_.fields.setText(QStringLiteral("rzstspn3"), text);
}

void SafeWriter::Later(void (SafeWriter::*fn)(bool), bool complete) {
  // The transfer that just ended is still inside its receive handler, and
  // the same answer is yet to be offered to the other command objects.
  const std::weak_ptr<bool> alive = alive_;
  // alive_ belongs to the writer; the weak copy expires when the writer is destroyed, so a queued
  // call then does nothing instead of using it.
  comm_.clock.callLater(0, [this, alive, fn, complete] {
    if (alive.lock()) (this->*fn)(complete);
  });
}

// Fetches the image in a deferred call after the read's handler has returned; with an empty done
// nothing is queued.
void ReadImageOnly(CommForm& comm, std::function<void(std::optional<ImageBytes>)> done) {
  thomepage_r* reader = comm.command<Slot::homepage_r>();
  reader->ReadImageOnly([&comm, reader, done = std::move(done)](bool complete) {
    if (!done) return;
    comm.clock.callLater(0, [reader, done, complete] {
      done(complete ? std::optional<ImageBytes>(reader->readImage()) : std::nullopt);
    });
  });
}

// Offset and size are left out of each object.
QJsonArray ChangesJson(const QList<FieldChange>& changes) {
  QJsonArray out;
  for (const FieldChange& c : changes)
    out.append(QJsonObject{{QStringLiteral("field"), c.field},
                           {QStringLiteral("page"), c.page},
                           {QStringLiteral("caption"), c.caption},
                           {QStringLiteral("before"), c.before},
                           {QStringLiteral("after"), c.after}});
  return out;
}

}  // namespace gx::params

/*
 * Keeps the last capacity blocks sent or received, each with a time, a direction and per-byte
 * secret flags, in a ring addressed by consecutive sequence numbers, and turns them into the
 * traffic monitor's table, filters and CSV export. A view looks an entry up with bySeq, decodes
 * its bytes with decodeTraffic into frame fields and a check verdict, then asks trafficCell for
 * each column, masking secret bytes in the hex and text columns. Command names, filter entries and
 * headers come in Chinese or English from paired texts, and the filter indices follow the order
 * trafficFilterNames lists them in.
 */
#include "link/traffic.h"

#include <QDateTime>
#include <array>

#include "base/clock.h"
#include "base/codepage.h"
#include "link/frame.h"

namespace gx {

// ---- The ring

TrafficLog::TrafficLog(Clock& clock, int capacity) : clock_(clock), capacity_(qMax(1, capacity)) {}

void TrafficLog::record(TrafficDir dir, const uint8_t* bytes, int length) {
  record(dir, QByteArray(reinterpret_cast<const char*>(bytes), length));
}

void TrafficLog::record(TrafficDir dir, const QByteArray& bytes, const QByteArray& secret) {
  // Numbers are consecutive, so the slot of a number is fixed: while the ring
  // is still growing the next slot is its end.
  const size_t slot = size_t(end_ % quint64(capacity_));
  TrafficEntry e{clock_.nowMs(), dir, bytes, secret};
  // Example with capacity 3: numbers 0 to 2 are appended, then number 3 lands in slot 0 and
  // overwrites number 0, the oldest.
  if (slot == ring_.size())
    ring_.push_back(std::move(e));
  else
    ring_[slot] = std::move(e);
  ++end_;
  // end_ is the next number to give out and never goes back; count_ stops at capacity, so it
  // counts the entries still held.
  if (count_ < capacity_) ++count_;
  if (changed) changed();
}

void TrafficLog::clear() {
  // Slots and end_ stay, so numbering carries on after a clear; only the contents are dropped and
  // count_ goes to 0.
  for (TrafficEntry& e : ring_) e.bytes = e.secret = QByteArray();
  count_ = 0;
  if (changed) changed();
}

const TrafficEntry* TrafficLog::bySeq(quint64 seq) const {
  if (seq < firstSeq() || seq >= end_) return nullptr;
  // A number from firstSeq() up to but not including end_ sits in slot seq % capacity.
  return &ring_[size_t(seq % quint64(capacity_))];
}

// ---- Decoding

namespace {

using Texts = std::array<const char*, kLangCount>;  // Chinese, English

struct CommandName {
  uint8_t code;
  Texts name;
};
// The order here is the order of the command filter entries: choice k picks kCommands[k - 1].
const CommandName kCommands[] = {
    {cmd::Password, {"密码验证", "Password"}},
    {cmd::SetClock, {"设置时钟", "Set clock"}},
    {cmd::DeviceInfo, {"设备信息", "Device info"}},
    {cmd::LiveReadings, {"实时数据", "Live readings"}},
    {cmd::Relays, {"继电器", "Relays"}},
    {cmd::ReadClock, {"读取时钟", "Read clock"}},
    {cmd::BlockWrite, {"写数据块", "Block write"}},
    {cmd::BlockRead, {"读数据块", "Block read"}},
    {cmd::EraseRecords, {"清除记录", "Erase records"}},
    {cmd::CurrentValues, {"当前值", "Current values"}},
    {cmd::Ack, {"应答", "Ack"}},
};
constexpr int kCommandCount = int(std::size(kCommands));

const Texts kOtherFrames{"其他帧", "Other frames"};
const Texts kText{"文本", "Text"};
const Texts kDebugRecord{"调试记录", "Debug record"};
const Texts kDebugRecords{"调试记录", "Debug records"};
const Texts kAll{"全部", "All"};

const std::array<Texts, kTrafficColumns> kHeaders{{
    {"时间", "Time"},
    {"方向", "Direction"},
    {"命令", "Command"},
    {"地址", "Address"},
    {"长度", "Length"},
    {"校验", "Check"},
    {"十六进制", "Hex"},
    {"文本", "Text"},
}};
const std::array<const char*, kTrafficColumns> kColumnNames{"colTime",   "colDirection", "colCommand", "colAddress",
                                                            "colLength", "colCheck",     "colHex",     "colText"};

// The language indexes the pair: Chinese first, English second.
QString pick(const Texts& t, Lang lang) { return QString::fromUtf8(t[size_t(lang)]); }

const CommandName* knownCommand(const TrafficDecoded& d) {
  if (!d.frame || !d.hasCommand) return nullptr;
  for (const CommandName& c : kCommands)
    if (c.code == d.command) return &c;
  return nullptr;
}

// Flags shorter than the bytes leave the remaining bytes shown.
bool isSecret(const TrafficEntry& e, qsizetype i) { return i < e.secret.size() && e.secret[i] != 0; }

// The hex column with "**" for each secret byte.
QString maskedHex(const TrafficEntry& e) {
  if (e.secret.isEmpty()) return trafficHex(e.bytes);
  // trafficHex gives one two-digit pair per byte with single blanks between them, so pair i is
  // byte i.
  QStringList pairs = trafficHex(e.bytes).split(QLatin1Char(' '));
  for (qsizetype i = 0; i < pairs.size(); ++i)
    if (isSecret(e, i)) pairs[i] = QStringLiteral("**");
  return pairs.join(QLatin1Char(' '));
}

// The text column with '*' for each secret byte.
QString maskedText(const TrafficEntry& e, const TrafficDecoded& d) {
  if (e.secret.isEmpty()) return trafficText(e.bytes, d);
  QByteArray shown = e.bytes;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (isSecret(e, i)) shown[i] = '*';
  return trafficText(shown, d);
}

QString csvCell(const QString& s) {
  // Fields with a comma, quote or line break are quoted and inner quotes doubled: a"b,c becomes
  // "a""b,c".
  if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\r')) &&
      !s.contains(QLatin1Char('\n')))
    return s;
  QString q = s;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

TrafficDecoded decodeTraffic(const QByteArray& bytes) {
  TrafficDecoded d;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
  const int n = int(bytes.size());
  // A debug record starts with '#' too, but is the gateway's text.
  if (n == 0 || b[0] != kFrameStart || bytes.startsWith("#DBUGS")) {
    // Not a frame: the whole block counts as data, and a record found anywhere in it marks the
    // block as debug output.
    d.debugRecord = bytes.contains("#DBUGS");
    d.length = n;
    d.dataSize = n;
    return d;
  }
  d.frame = true;
  d.hasCommand = n >= 2;
  if (d.hasCommand) d.command = b[1];
  if (n >= 6) d.address = frameAddress(b);
  // The data part starts after the 8 header bytes, or at the end of a shorter block.
  d.dataStart = qMin(n, 8);
  if (n < 8) {
    // Fewer than 8 bytes hold no length field; -1 leaves the length cell empty.
    d.length = -1;
    d.check = TrafficCheck::Incomplete;
    return d;
  }
  d.length = dataLength(b);
  // Example: 20 bytes claiming N = 100 give dataSize 12 and Incomplete, since 109 bytes would be
  // needed.
  d.dataSize = qMin(d.length, n - 8);
  if (n < d.length + kFrameOverhead)
    d.check = TrafficCheck::Incomplete;
  else
    d.check = checkByteMatches(b) ? TrafficCheck::Ok : TrafficCheck::Bad;
  return d;
}

QString trafficText(const QByteArray& bytes, const TrafficDecoded& d) {
  // As hex dumps do: a dot for what is no printable character, which a
  // binary block is mostly made of (the symbols for control characters are
  // missing from many fonts; the code page makes 0xFF a private-use character).
  QString s = codepage::toUnicode(bytes.mid(d.dataStart, d.dataSize));
  for (QChar& c : s)
    if (!c.isPrint() || c == QChar::ReplacementCharacter) c = QLatin1Char('.');
  return s;
}

// hexText puts a blank before each pair; dropping the first gives "23 01" rather than " 23 01".
QString trafficHex(const QByteArray& bytes) { return hexText(bytes).mid(1); }

QString trafficCommandName(const TrafficDecoded& d, Lang lang) {
  if (!d.frame) return pick(d.debugRecord ? kDebugRecord : kText, lang);
  if (const CommandName* c = knownCommand(d)) return pick(c->name, lang);
  if (!d.hasCommand) return lang == Lang::Chinese ? QStringLiteral("帧") : QStringLiteral("Frame");
  // An unlisted code is shown in upper-case hex, e.g. 0x4c as "Command 0x4C".
  const QString code = QStringLiteral("0x") + QStringLiteral("%1").arg(d.command, 2, 16, QLatin1Char('0')).toUpper();
  return (lang == Lang::Chinese ? QStringLiteral("命令 ") : QStringLiteral("Command ")) + code;
}

QString trafficDirName(TrafficDir dir, Lang lang) {
  static const Texts sent{"发送", "Sent"}, received{"接收", "Received"};
  return pick(dir == TrafficDir::Sent ? sent : received, lang);
}

QString trafficCheckName(TrafficCheck check, Lang lang) {
  static const Texts ok{"正确", "OK"}, bad{"错误", "Bad"}, incomplete{"不完整", "Incomplete"};
  switch (check) {
    case TrafficCheck::None:
      return {};
    case TrafficCheck::Ok:
      return pick(ok, lang);
    case TrafficCheck::Bad:
      return pick(bad, lang);
    case TrafficCheck::Incomplete:
      return pick(incomplete, lang);
  }
  return {};
}

QString trafficAddress(const TrafficDecoded& d) {
  // No address before 6 bytes; otherwise eight upper-case digits, 0x1A2B as "00001A2B".
  return d.address ? QStringLiteral("%1").arg(*d.address, 8, 16, QLatin1Char('0')).toUpper() : QString();
}

QStringList trafficFilterNames(Lang lang) {
  QStringList names{pick(kAll, lang)};
  for (const CommandName& c : kCommands) names << pick(c.name, lang);
  names << pick(kOtherFrames, lang) << pick(kText, lang) << pick(kDebugRecords, lang);
  return names;
}

bool trafficFilterMatches(int choice, const TrafficDecoded& d) {
  // Choice 0 is All; 1 to kCommandCount are the listed commands; the next three are other frames,
  // plain text and debug records, as trafficFilterNames orders them.
  if (choice <= 0) return true;
  if (choice <= kCommandCount) return knownCommand(d) == &kCommands[choice - 1];
  switch (choice - kCommandCount) {
    case 1:
      return d.frame && !knownCommand(d);
    case 2:
      return !d.frame && !d.debugRecord;
    case 3:
      return d.debugRecord;
    default:
      return true;  // a choice the list does not offer filters nothing
  }
}

QStringList trafficDirectionFilterNames(Lang lang) {
  static const Texts both{"发送和接收", "Sent and received"};
  return {pick(both, lang), trafficDirName(TrafficDir::Sent, lang), trafficDirName(TrafficDir::Received, lang)};
}

bool trafficDirectionMatches(int choice, TrafficDir dir) {
  // 0 means both directions, as does any choice the list does not offer.
  if (choice == 1) return dir == TrafficDir::Sent;
  if (choice == 2) return dir == TrafficDir::Received;
  return true;
}

const char* trafficColumnName(int column) {
  return column >= 0 && column < kTrafficColumns ? kColumnNames[size_t(column)] : "";
}

QString trafficColumnHeader(int column, Lang lang) {
  return column >= 0 && column < kTrafficColumns ? pick(kHeaders[size_t(column)], lang) : QString();
}

QString trafficCell(const TrafficEntry& e, const TrafficDecoded& d, int column, Lang lang) {
  switch (column) {
    case 0:
      // The table shows the time of day only; the CSV export writes its own dated time.
      return QDateTime::fromMSecsSinceEpoch(e.timeMs).toString(QStringLiteral("hh:mm:ss.zzz"));
    case 1:
      return trafficDirName(e.dir, lang);
    case 2:
      return trafficCommandName(d, lang);
    case 3:
      return trafficAddress(d);
    case 4:
      return d.length >= 0 ? QString::number(d.length) : QString();
    case 5:
      return trafficCheckName(d.check, lang);
    case 6:
      return maskedHex(e);
    case 7:
      return maskedText(e, d);
    default:
      return {};
  }
}

QByteArray trafficCsv(const std::vector<const TrafficEntry*>& entries, Lang lang) {
  QString text;
  QStringList header;
  for (int c = 0; c < kTrafficColumns; ++c) header << csvCell(trafficColumnHeader(c, lang));
  text += header.join(QLatin1Char(',')) + QLatin1String("\r\n");
  for (const TrafficEntry* e : entries) {
    const TrafficDecoded d = decodeTraffic(e->bytes);
    // The file stands on its own, so its time carries the date.
    text += QDateTime::fromMSecsSinceEpoch(e->timeMs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // Column 0 is the dated time above, whose text holds no comma and needs no quoting.
    for (int c = 1; c < kTrafficColumns; ++c) text += QLatin1Char(',') + csvCell(trafficCell(*e, d, c, lang));
    text += QLatin1String("\r\n");
  }
  // A UTF-8 byte order mark comes first, so spreadsheet programs read the Chinese texts as UTF-8.
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace gx

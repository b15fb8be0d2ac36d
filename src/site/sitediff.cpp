/*
 * Compares what a gateway holds with what a site file wants and renders each difference as display
 * text in the chosen language. DiffSites goes through three parts in order. First come the gateway
 * image's fields, from params::DiffImages. Next come the KX-TH records, each split into the named
 * slices of kRecordKeys. Last come the KX-RS settings. WantedRecord and WantedSerial turn a number
 * the site lacks into an erased record or 0xFF, so "absent" and "unconfigured" compare as the
 * same. The same helpers build the bytes a write sends.
 */
#include "site/sitediff.h"

#include <algorithm>

#include "codec/codec.h"

namespace gx::site {

namespace {

// How shown() turns a key's bytes into text: a number, an on/off bit, a signed tenths value or a
// zero-ended text.
enum class Shown : uint8_t { Interval, Flag, Tenths, Text };

// One named slice of a KX-TH record: where it starts, how many bytes it takes, how to show it, and
// its English and Chinese captions.
struct RecordKey {
  const char* key;
  uint16_t offset;
  uint8_t size;
  Shown shown;
  uint8_t bit;  // for a flag
  const char* en;
  const char* cn;
};

// Every byte of the KX-TH record belongs to one key, in the record's order.
constexpr RecordKey kRecordKeys[] = {
    {"interval", 0, 1, Shown::Interval, 0, "upload interval (minutes)", "上传间隔 (分钟)"},
    {"recovery0", 1, 1, Shown::Flag, 0, "recovery notice, temperature", "恢复通知, 温度"},
    {"recovery1", 1, 1, Shown::Flag, 1, "recovery notice, humidity", "恢复通知, 湿度"},
    {"hlim0", 2, 2, Shown::Tenths, 0, "high limit, temperature", "上限, 温度"},
    {"hlim1", 4, 2, Shown::Tenths, 0, "high limit, humidity", "上限, 湿度"},
    {"llim0", 6, 2, Shown::Tenths, 0, "low limit, temperature", "下限, 温度"},
    {"llim1", 8, 2, Shown::Tenths, 0, "low limit, humidity", "下限, 湿度"},
    {"name0", 10, 40, Shown::Text, 0, "name, temperature", "名称, 温度"},
    {"name1", 50, 40, Shown::Text, 0, "name, humidity", "名称, 湿度"},
    {"hsms0", 90, 40, Shown::Text, 0, "high alarm SMS, temperature", "上限报警短信, 温度"},
    {"hsms1", 130, 40, Shown::Text, 0, "high alarm SMS, humidity", "上限报警短信, 湿度"},
    {"lsms0", 170, 40, Shown::Text, 0, "low alarm SMS, temperature", "下限报警短信, 温度"},
    {"lsms1", 210, 40, Shown::Text, 0, "low alarm SMS, humidity", "下限报警短信, 湿度"},
    {"rsms0", 250, 40, Shown::Text, 0, "recovery SMS, temperature", "恢复短信, 温度"},
    {"rsms1", 290, 40, Shown::Text, 0, "recovery SMS, humidity", "恢复短信, 湿度"},
};

// Any language other than Lang::Chinese gets the English text.
QString pick(Lang lang, const char* en, const char* cn) {
  return lang == Lang::Chinese ? QString::fromUtf8(cn) : QString::fromUtf8(en);
}

// Every byte is kx2::kNoTerminal. A write sends this to unconfigure a terminal, and
// DifferingTerminals compares against it when a site lacks the number.
kx2::Record erased() {
  kx2::Record r;
  r.fill(kx2::kNoTerminal);
  return r;
}

// Tenths are little-endian and signed, so the bytes 0x9C 0xFF give 0xFF9C, which is -100 before
// params::FormatTenths formats it. Text keys hand their whole slice to params::UnpackTextZ.
QString shown(const kx2::Record& r, const RecordKey& k, Lang lang) {
  const uint8_t* at = r.data() + k.offset;
  switch (k.shown) {
    case Shown::Interval:
      return QString::number(at[0]);
    case Shown::Flag:
      return (at[0] >> k.bit) & 1 ? pick(lang, "on", "开") : pick(lang, "off", "关");
    case Shown::Tenths:
      return params::FormatTenths(int16_t(at[0] | (at[1] << 8)));
    case Shown::Text:
      return params::UnpackTextZ({at, size_t(k.size)}, k.size - 1);
  }
  // Reached only by a Shown value outside the four listed.
  return {};
}

// The two recovery flags share byte 1, so a flag compares only its own bit. With bytes 0x01 and
// 0x03, bit 0 is equal and only recovery1 is reported. Every other key compares all its bytes.
bool keyDiffers(const kx2::Record& a, const kx2::Record& b, const RecordKey& k) {
  if (k.shown == Shown::Flag) return ((a[k.offset] ^ b[k.offset]) >> k.bit) & 1;
  return !std::equal(a.begin() + k.offset, a.begin() + k.offset + k.size, b.begin() + k.offset);
}

// A KX-RS setting as the page's lists show it.
QString serialText(uint8_t s, Lang lang) {
  // 0xFF is what WantedSerial returns for a number the site has no setting for.
  if (s == 0xFF) return pick(lang, "not set", "未设置");
  // The low three bits pick the baud rate, 0x10 means 9 data bits, 0x40 turns parity on, 0x08
  // makes it odd, and 0x20 means 2 stop bits. For example, 0x4B gives index 3 (9600), 8 bits, odd
  // and 1 stop bit, so "9600 8O1".
  static constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  const QString parity =
      (s & 0x40) ? ((s & 0x08) ? pick(lang, "odd", "奇") : pick(lang, "even", "偶")) : pick(lang, "none", "无");
  return QStringLiteral("%1 %2%3%4")
      .arg(kBauds[s & 0x07])
      .arg((s & 0x10) ? 9 : 8)
      .arg(parity.left(1).toUpper())
      .arg((s & 0x20) ? 2 : 1);
}

}  // namespace

// A null lookup means the site keeps no configured record for this number, so the erased record
// stands in for it.
kx2::Record WantedRecord(const Site& wanted, int number) {
  const Terminal* t = wanted.terminal(number);
  return t ? t->record : erased();
}

uint8_t WantedSerial(const Site& wanted, int number) {
  const SerialSetting* s = wanted.serialOf(number);
  return s ? s->setting : uint8_t(0xFF);
}

// Walks every number in ascending order, so the list comes out sorted whatever order the sites'
// vectors hold.
QList<int> DifferingTerminals(const Site& held, const Site& wanted) {
  QList<int> out;
  for (int n = kx2::kFirstTerminal; n <= kx2::kLastTerminal; ++n) {
    const kx2::Record a = WantedRecord(held, n), b = WantedRecord(wanted, n);
    // Two unconfigured records are the same terminal, whatever else their bytes hold.
    if (a[0] == kx2::kNoTerminal && b[0] == kx2::kNoTerminal) continue;
    // Compares the whole record, so a change between configured and unconfigured always counts as
    // a difference.
    if (a != b) out << n;
  }
  return out;
}

QList<int> DifferingSerial(const Site& held, const Site& wanted) {
  QList<int> out;
  for (int n = kx2::kFirstTerminal; n <= kx2::kLastTerminal; ++n)
    if (WantedSerial(held, n) != WantedSerial(wanted, n)) out << n;
  return out;
}

// Gateway fields come first, then each differing KX-TH terminal by number, then each differing
// KX-RS setting by number. Names, notes, identity and times are never looked at.
QList<SiteDifference> DiffSites(const Site& held, const Site& wanted, const params::FieldLabels& labels, Lang lang) {
  QList<SiteDifference> out;
  // A gateway field with no control name is labelled by its byte offset, and its caption becomes
  // "page / caption", falling back to the field name.
  for (const params::FieldChange& c : params::DiffImages(held.image, wanted.image, labels, lang))
    out << SiteDifference{SiteDifference::Part::Gateway,
                          0,
                          c.field.isEmpty() ? QStringLiteral("offset %1").arg(c.offset) : c.field,
                          c.page + QStringLiteral(" / ") + (c.caption.isEmpty() ? c.field : c.caption),
                          c.before,
                          c.after};
  for (int n : DifferingTerminals(held, wanted)) {
    const kx2::Record a = WantedRecord(held, n), b = WantedRecord(wanted, n);
    // A terminal whose configured state changes gets a "configured" entry first. When it became
    // unconfigured, its slices are skipped. When it became configured, each slice follows with an
    // empty before-text.
    const bool hadOne = a[0] != kx2::kNoTerminal, hasOne = b[0] != kx2::kNoTerminal;
    if (hadOne != hasOne) {
      const QString yes = pick(lang, "configured", "已配置"), no = pick(lang, "not configured", "未配置");
      out << SiteDifference{SiteDifference::Part::KxTh,
                            n,
                            QStringLiteral("configured"),
                            pick(lang, "KX-TH terminal", "KX-TH 终端"),
                            hadOne ? yes : no,
                            hasOne ? yes : no};
      if (!hasOne) continue;  // an erased record's other bytes mean nothing
    }
    // Every slice of the record is checked separately, so one terminal can give several entries.
    for (const RecordKey& k : kRecordKeys)
      if (keyDiffers(a, b, k))
        out << SiteDifference{SiteDifference::Part::KxTh,
                              n,
                              QString::fromLatin1(k.key),
                              pick(lang, k.en, k.cn),
                              hadOne ? shown(a, k, lang) : QString(),
                              shown(b, k, lang)};
  }
  // The setting texts come from serialText, so an absent setting reads "not set".
  for (int n : DifferingSerial(held, wanted))
    out << SiteDifference{SiteDifference::Part::KxRs,
                          n,
                          QStringLiteral("serial"),
                          pick(lang, "KX-RS serial setting", "KX-RS 串口配置"),
                          serialText(WantedSerial(held, n), lang),
                          serialText(WantedSerial(wanted, n), lang)};
  return out;
}

// With before "gateway" and after "file" this gives, for example, "terminal 7 / high limit,
// temperature: gateway '5.0', file '8.0'". Gateway entries say "gateway" where a terminal number
// would go.
QString DifferenceText(const SiteDifference& d, Lang lang, const QString& before, const QString& after) {
  const QString where = d.part == SiteDifference::Part::Gateway ? pick(lang, "gateway", "网关")
                                                                : pick(lang, "terminal %1", "终端 %1").arg(d.terminal);
  return QStringLiteral("%1 / %2: %3 '%4', %5 '%6'").arg(where, d.caption, before, d.before, after, d.after);
}

}  // namespace gx::site

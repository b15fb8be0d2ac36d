/*
 * Turns a Site into the XML site file and back, and loads and saves it on disk. WriteSite always
 * writes every element, even empty ones, and writes times with an explicit offset and bytes as
 * uppercase hex. ParseSite first checks the XML and its root name, then hands the tree to
 * parseSite. parseSite checks each element through small helpers that throw a Refusal at the first
 * fault; ParseSite catches it and returns its SiteError in the variant, so no half-read Site
 * escapes. After parsing, a Site holds no unconfigured record, no unset setting and no repeated
 * number, and both lists are sorted by number.
 */
#include "site/sitefile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>

#include "base/atomicfile.h"
#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"

namespace gx::site {

namespace {

using xml::Element;

// Names and notes are stored as UTF-8, which textOf demands when reading back.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Times in the file name their offset, so a file moved between time zones reads the same instant.
// Qt writes a zero offset as "Z" or "+00:00" depending on how the time was
// made; one form here, so that a file read and written again is the same.
QByteArray timeText(const QDateTime& t) {
  // An invalid time is written as an empty element, and optionalTime reads an empty element back
  // as an invalid time.
  if (!t.isValid()) return {};
  // The offset in seconds gives the "+hh:mm" suffix: 28800 seconds is 480 minutes, so "+08:00";
  // -19800 gives "-05:30"; zero always gives "+00:00".
  const int offset = t.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  return (t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+') +
          QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')))
      .toLatin1();
}

// Two uppercase hex digits per byte, 2N characters in all, which is the exact length bytesOf
// demands.
template <size_t N>
QByteArray hexOf(const std::array<uint8_t, N>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(N)).toHex().toUpper();
}

// One refusal, naming the element and its line.
struct Refusal {
  // Thrown by the parse helpers and caught only in ParseSite, which returns the error it carries.
  SiteError error;
};

// Reports the fault at the element's own line and name, with both language texts.
[[noreturn]] void damaged(const Element& e, const char* en, const char* cn) {
  throw Refusal{
      {SiteError::Kind::Damaged, e.line, QString::fromLatin1(e.name), QString::fromUtf8(en), QString::fromUtf8(cn)}};
}

// A missing child is reported at the parent's line under the missing key's name, so the message
// says which element to add.
const Element& required(const Element& parent, const char* key) {
  const Element* e = parent.child(key);
  if (!e)
    throw Refusal{{SiteError::Kind::Damaged, parent.line, QString::fromLatin1(key),
                   QStringLiteral("the element is missing from <%1>").arg(QString::fromLatin1(parent.name)),
                   QStringLiteral("<%1> 中缺少此元素").arg(QString::fromLatin1(parent.name))}};
  return *e;
}

// A stateless decoder flags any invalid UTF-8 sequence, and such text refuses the whole file
// rather than being read with replacement characters.
QString textOf(const Element& e) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = decode(e.text);
  if (decode.hasError()) damaged(e, "not UTF-8 text", "不是 UTF-8 文本");
  return s;
}

// An absent element reads as an empty text, the same as the empty element WriteSite writes.
QString optionalText(const Element& parent, const char* key) {
  const Element* e = parent.child(key);
  return e ? textOf(*e) : QString();
}

// Absent or blank means "not read" (an invalid time). Any other text must parse as ISO with
// milliseconds and an offset, as timeText writes it.
QDateTime optionalTime(const Element& parent, const char* key) {
  const Element* e = parent.child(key);
  if (!e || e->text.trimmed().isEmpty()) return {};
  const QDateTime t = QDateTime::fromString(QString::fromLatin1(e->text.trimmed()), Qt::ISODateWithMs);
  if (!t.isValid()) damaged(*e, "not a date and time (yyyy-MM-ddTHH:mm:ss)", "不是日期时间 (yyyy-MM-ddTHH:mm:ss)");
  return t;
}

// Reads a base-10 integer from the trimmed text, and anything outside low to high is refused. The
// bad text is quoted up to 40 characters, so a huge element cannot flood the message.
long long integer(const Element& e, long long low, long long high) {
  bool ok = false;
  const QByteArray t = e.text.trimmed();
  const long long v = t.toLongLong(&ok, 10);
  if (!ok || v < low || v > high)
    throw Refusal{
        {SiteError::Kind::Damaged, e.line, QString::fromLatin1(e.name),
         QStringLiteral("'%1' is not a whole number %2 to %3").arg(QString::fromLatin1(t).left(40)).arg(low).arg(high),
         QStringLiteral("'%1' 不是 %2 到 %3 之间的整数").arg(QString::fromLatin1(t).left(40)).arg(low).arg(high)}};
  return v;
}

// Demands exactly 2N hex digits. For N = 1, "4B" passes, while "B" (1 character found) and an
// empty element (0 found) are refused.
template <size_t N>
std::array<uint8_t, N> bytesOf(const Element& e) {
  const QByteArray t = e.text.trimmed();
  const bool hex = std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(uchar(c)); });
  if (!hex || t.size() != qsizetype(2 * N))
    throw Refusal{{SiteError::Kind::Damaged, e.line, QString::fromLatin1(e.name),
                   QStringLiteral("not %1 bytes in hexadecimal (%2 characters found)").arg(N).arg(t.size()),
                   QStringLiteral("不是 %1 个十六进制字节 (实有 %2 个字符)").arg(N).arg(t.size())}};
  const QByteArray raw = QByteArray::fromHex(t);
  std::array<uint8_t, N> out{};
  // After the check, raw holds exactly N bytes, so the copy fills the array.
  std::copy(raw.begin(), raw.end(), out.begin());
  return out;
}

// Every terminal entry needs a number element within kx2::kFirstTerminal to kLastTerminal.
int terminalNumber(const Element& parent) {
  return int(integer(required(parent, "number"), kx2::kFirstTerminal, kx2::kLastTerminal));
}

// Scans the numbers parsed so far, so the second entry with a number is reported at its own
// element.
template <class T>
void refuseRepeat(const std::vector<T>& list, const Element& e, int number) {
  if (std::any_of(list.begin(), list.end(), [number](const T& t) { return t.number == number; }))
    damaged(e, "this terminal number is there twice", "此终端编号出现了两次");
}

// The format is checked before anything else, so a newer file reports TooNew instead of some
// unknown element as damaged.
Site parseSite(const Element& root) {
  const Element& format = required(root, "format");
  // A form from 1 to 1000000 is a number this code understands; above kSiteFormat it is refused as
  // too new.
  const long long form = integer(format, 1, 1'000'000);
  if (form > kSiteFormat)
    throw Refusal{{SiteError::Kind::TooNew, format.line, QStringLiteral("format"),
                   QStringLiteral("written by a newer version of the program (site form %1; this one reads up to %2)")
                       .arg(form)
                       .arg(kSiteFormat),
                   QStringLiteral("由更新版本的程序写入 (站点格式 %1; 本程序最高读取 %2)").arg(form).arg(kSiteFormat)}};
  Site s;
  s.name = optionalText(root, "name");
  s.installer = optionalText(root, "installer");
  s.notes = optionalText(root, "notes");

  // The gateway element and its image are required; every other gateway child is optional.
  const Element& gateway = required(root, "gateway");
  s.identity = {optionalText(gateway, "imei"), optionalText(gateway, "model"), optionalText(gateway, "version")};
  s.signal = optionalText(gateway, "signal");
  s.gatewayReadAt = optionalTime(gateway, "readAt");
  s.gatewayClock = optionalTime(gateway, "clock");
  s.image = bytesOf<params::kImageSize>(required(gateway, "image"));

  // Both terminal lists are optional, and a file without them gives a site with none.
  if (const Element* terminals = root.child("terminals")) {
    s.terminalsReadAt = optionalTime(*terminals, "readAt");
    s.valuesReadAt = optionalTime(*terminals, "valuesReadAt");
    for (const Element& e : terminals->children) {
      // Element names are matched without regard to case, and other children such as readAt are
      // skipped here.
      if (e.name.toLower() != "kxth") continue;
      Terminal t;
      t.number = terminalNumber(e);
      refuseRepeat(s.terminals, e, t.number);
      t.record = bytesOf<kx2::kRecordSize>(required(e, "record"));
      // A record whose first byte is kNoTerminal is refused, since a Site keeps configured
      // terminals only. required has already proved the record child exists.
      if (t.record[0] == kx2::kNoTerminal)
        damaged(*e.child("record"), "an unconfigured record (interval byte FF)", "未配置的记录 (间隔字节为 FF)");
      const Element* temperature = e.child("temperature");
      const Element* humidity = e.child("humidity");
      // A current value needs both readings or neither; one alone refuses the file.
      if (bool(temperature) != bool(humidity))
        damaged(e, "a current value needs both temperature and humidity", "当前值需要温度和湿度两项");
      if (temperature)
        t.current =
            CurrentValue{int16_t(integer(*temperature, -32768, 32767)), int16_t(integer(*humidity, -32768, 32767))};
      s.terminals.push_back(t);
    }
  }
  if (const Element* serial = root.child("kxrs")) {
    s.serialReadAt = optionalTime(*serial, "readAt");
    for (const Element& e : serial->children) {
      if (e.name.toLower() != "terminal") continue;
      SerialSetting r;
      r.number = terminalNumber(e);
      refuseRepeat(s.serial, e, r.number);
      const Element& setting = required(e, "setting");
      r.setting = bytesOf<1>(setting)[0];
      if (r.setting == 0xFF) damaged(setting, "an unset setting (FF)", "未设置的配置 (FF)");
      s.serial.push_back(r);
    }
  }
  // Sorted by number whatever order the file had them in.
  std::sort(s.terminals.begin(), s.terminals.end(), [](auto& a, auto& b) { return a.number < b.number; });
  std::sort(s.serial.begin(), s.serial.end(), [](auto& a, auto& b) { return a.number < b.number; });
  return s;
}

}  // namespace

// A linear search that returns null when the number is not in the list.
const Terminal* Site::terminal(int number) const {
  for (const Terminal& t : terminals)
    if (t.number == number) return &t;
  return nullptr;
}

// Returns null when the number has no set setting.
const SerialSetting* Site::serialOf(int number) const {
  for (const SerialSetting& r : serial)
    if (r.number == number) return &r;
  return nullptr;
}

QString SiteError::message(Lang lang) const {
  const bool zh = lang == Lang::Chinese;
  QString where;
  if (line > 0 && !key.isEmpty())
    where = zh ? QStringLiteral("第 %1 行 <%2>: ").arg(line).arg(key)
               : QStringLiteral("line %1, <%2>: ").arg(line).arg(key);
  else if (line > 0)
    where = zh ? QStringLiteral("第 %1 行: ").arg(line) : QStringLiteral("line %1: ").arg(line);
  const QString head = [&] {
    switch (kind) {
      case Kind::Unreadable:
        return zh ? QStringLiteral("无法读取站点文件") : QStringLiteral("the site file cannot be read");
      case Kind::WrongKind:
        return zh ? QStringLiteral("不是站点文件") : QStringLiteral("not a site file");
      case Kind::TooNew:
        return zh ? QStringLiteral("站点文件太新") : QStringLiteral("the site file is too new");
      // Damaged breaks out to the head after the switch, which serves as the default.
      case Kind::Damaged:
        break;
    }
    return zh ? QStringLiteral("站点文件已损坏") : QStringLiteral("the site file is damaged");
  }();
  return head + QStringLiteral(": ") + where + (zh ? cn : en);
}

// Every element is written even when empty, and the terminals and kxrs parents are always present,
// so a read-back sees the same tree.
QByteArray WriteSite(const Site& s) {
  xml::Document doc;
  Element& root = doc.root;
  root.name = kSiteRoot;
  root.add("format", QByteArray::number(kSiteFormat));
  root.add("name", utf8(s.name));
  root.add("installer", utf8(s.installer));
  // A CR would come back as LF: kept as LF from the start, the file reads back as written.
  QString notes = s.notes;
  // Both CR LF and a lone CR become LF.
  notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  root.add("notes", utf8(notes));

  Element& g = root.add("gateway");
  g.add("imei", utf8(s.identity.imei));
  g.add("model", utf8(s.identity.model));
  g.add("version", utf8(s.identity.version));
  g.add("signal", utf8(s.signal));
  g.add("readAt", timeText(s.gatewayReadAt));
  g.add("clock", timeText(s.gatewayClock));
  g.add("image", hexOf(s.image));

  Element& terminals = root.add("terminals");
  terminals.add("readAt", timeText(s.terminalsReadAt));
  terminals.add("valuesReadAt", timeText(s.valuesReadAt));
  // Terminals are written in the vector's order; a parsed site is already sorted by number.
  for (const Terminal& t : s.terminals) {
    Element& e = terminals.add("kxth");
    e.add("number", QByteArray::number(t.number));
    e.add("record", hexOf(t.record));
    // The current value is written only when one was read, matching the parser's both-or-neither
    // rule.
    if (t.current) {
      e.add("temperature", QByteArray::number(t.current->temperature));
      e.add("humidity", QByteArray::number(t.current->humidity));
    }
  }
  Element& serial = root.add("kxrs");
  serial.add("readAt", timeText(s.serialReadAt));
  for (const SerialSetting& r : s.serial) {
    Element& e = serial.add("terminal");
    e.add("number", QByteArray::number(r.number));
    // One byte as two uppercase hex digits, for example 0x4B as "4B".
    e.add("setting", QByteArray(1, char(r.setting)).toHex().toUpper());
  }
  return xml::write(doc);
}

// An XML fault keeps the parser's line and element. The parser's reason is the English text and is
// wrapped for the Chinese one.
ReadResult ParseSite(const QByteArray& bytes) {
  xml::ParseError why;
  const std::optional<xml::Document> doc = xml::parse(bytes, &why);
  if (!doc)
    return SiteError{SiteError::Kind::Damaged, why.line, QString::fromLatin1(why.element), why.reason,
                     QStringLiteral("不是格式正确的 XML (%1)").arg(why.reason)};
  const Element& root = doc->root;
  // Root names are compared without regard to case. A profile's root gets its own hint to open the
  // file as a profile.
  if (root.name.toLower() != QByteArray(kSiteRoot).toLower()) {
    const bool profile = root.name.toLower() == QByteArray(profiles::kRootName).toLower();
    return SiteError{SiteError::Kind::WrongKind, root.line, QString::fromLatin1(root.name),
                     profile ? QStringLiteral("this is a profile of one gateway or terminal; open it as a profile")
                             : QStringLiteral("the file holds <%1>, a site file holds <%2>")
                                   .arg(QString::fromLatin1(root.name), QString::fromLatin1(kSiteRoot)),
                     profile ? QStringLiteral("这是单个网关或终端的配置文件, 请作为配置文件打开")
                             : QStringLiteral("文件中是 <%1>, 站点文件应为 <%2>")
                                   .arg(QString::fromLatin1(root.name), QString::fromLatin1(kSiteRoot))};
  }
  // Refusal is thrown only inside parseSite, and is turned back into the variant's error here.
  try {
    return parseSite(root);
  } catch (const Refusal& r) {
    return r.error;
  }
}

// Delegates to writeFileAtomically with the full WriteSite bytes.
QString SaveSite(const QString& path, const Site& site) { return writeFileAtomically(path, WriteSite(site)); }

// The size is checked before anything is read, so an oversized file is refused without loading it.
ReadResult LoadSite(const QString& path) {
  QFile file(path);
  // The reason is the platform's own text, so both language fields carry the same words.
  if (!file.open(QIODevice::ReadOnly))
    return SiteError{SiteError::Kind::Unreadable,
                     0,
                     {},
                     path + QStringLiteral(": ") + file.errorString(),
                     path + QStringLiteral(": ") + file.errorString()};
  if (file.size() > xml::kMaxDocumentBytes)
    return SiteError{SiteError::Kind::Damaged,
                     0,
                     {},
                     QStringLiteral("%1 bytes, more than a site file holds").arg(file.size()),
                     QStringLiteral("%1 字节, 超出站点文件的大小").arg(file.size())};
  return ParseSite(file.readAll());
}

}  // namespace gx::site

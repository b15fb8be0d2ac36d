/*
 * Converts between the parameter image's bytes and the controls of the parameter pages, using one
 * table, kImage, that gives each entry's offset, byte count, encoding, group, whether it is shown,
 * and its control names. FillFromFields walks the groups in kFillOrder and, for each table entry
 * of that group, lets fillField encode the controls into a copy of the image. A bad number or an
 * over-long text throws ConversionError, so the stored bytes change only when every entry
 * converts. SpreadOverFields walks kSpreadOrder and decodes only shown entries back into controls.
 * CheckNumbers runs the same numeric checks without building bytes, and FieldCodec handles
 * packets, flag words, timers and combo indexes.
 */
#include "params/image.h"

#include <algorithm>

#include "base/fields.h"

namespace gx::params {

namespace {

// Write-only entries are filled on a write but never spread back on a read. RzEdit41 sits at
// offsets 10, 861, 1126 and 1127, and only 1126 is shown, so a read sets RzEdit41 from byte 1126
// alone.
constexpr bool kShown = true;
// numberOf turns an empty address part into this mark and refuses it when typed, so a stored part
// is either a real octet or this empty mark.
constexpr int kOctetEmpty = 0xFB;  // the gateway's mark for an empty address part
constexpr bool kWriteOnly = false;

// The image, by offset. Names are the controls' component names.
// clang-format off
constexpr ImageField kImage[] = {
    {4, 2, Enc::U16, Group::DeviceId, kShown, {"RzEdit4"}},
    {8, 2, Enc::U16, Group::Period, kShown, {"edt72"}},
    {10, 2, Enc::U16, Group::EthCopy, kWriteOnly, {"RzEdit41"}},
    {12, 22, Enc::TextZ, Group::Texts, kShown, {"RzEdit39"}},
    {34, 60, Enc::TextZ, Group::Texts, kShown, {"RzEdit8"}},
    {94, 22, Enc::TextZ, Group::Texts, kShown, {"edt2"}},
    {116, 22, Enc::TextZ, Group::Texts, kShown, {"edt3"}},
    {138, 22, Enc::TextZ, Group::Texts, kShown, {"edt4"}},
    {160, 22, Enc::TextZ, Group::Texts, kShown, {"edt5"}},
    {182, 22, Enc::TextZ, Group::Texts, kShown, {"edt6"}},
    {204, 22, Enc::TextZ, Group::Texts, kShown, {"edt7"}},
    {226, 22, Enc::TextZ, Group::Texts, kShown, {"edt8"}},
    {248, 22, Enc::TextZ, Group::Texts, kShown, {"edt9"}},
    {270, 22, Enc::TextZ, Group::Texts, kShown, {"edt10"}},
    {292, 22, Enc::TextZ, Group::Texts, kShown, {"edt11"}},
    {314, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx10", "rzchckbx11", "rzchckbx13", "rzchckbx14", "rzchckbx15", "rzchckbx16", "rzchckbx17", "rzchckbx18"}},
    {316, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx19", "rzchckbx20", "rzchckbx22", "rzchckbx23", "rzchckbx24", "rzchckbx25", "rzchckbx26", "rzchckbx27"}},
    {318, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx28", "rzchckbx29", "rzchckbx31", "rzchckbx32", "rzchckbx33", "rzchckbx34", "rzchckbx35", "rzchckbx36"}},
    {320, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx37", "rzchckbx38", "rzchckbx40", "rzchckbx41", "rzchckbx42", "rzchckbx43", "rzchckbx44", "rzchckbx45"}},
    {322, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx46", "rzchckbx47", "rzchckbx49", "rzchckbx50", "rzchckbx51", "rzchckbx52", "rzchckbx53", "rzchckbx54"}},
    {324, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx55", "rzchckbx56", "rzchckbx58", "rzchckbx59", "rzchckbx60", "rzchckbx61", "rzchckbx62", "rzchckbx63"}},
    {326, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx64", "rzchckbx65", "rzchckbx67", "rzchckbx68", "rzchckbx69", "rzchckbx70", "rzchckbx71", "rzchckbx72"}},
    {328, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx73", "rzchckbx74", "rzchckbx76", "rzchckbx77", "rzchckbx78", "rzchckbx79", "rzchckbx80", "rzchckbx81"}},
    {330, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx82", "rzchckbx83", "rzchckbx85", "rzchckbx86", "rzchckbx87", "rzchckbx88", "rzchckbx89", "rzchckbx90"}},
    {332, 2, Enc::Flags, Group::Flags, kShown, {"rzchckbx91", "rzchckbx92", "rzchckbx94", "rzchckbx95", "rzchckbx96", "rzchckbx97", "rzchckbx98", "rzchckbx99"}},
    {334, 4, Enc::Timer, Group::Timers, kShown, {"cbb13", "cbb301", "cbb311", "cbb16", "rzchckbx124"}},
    {338, 4, Enc::Timer, Group::Timers, kShown, {"cbb17", "cbb302", "cbb312", "cbb20", "rzchckbx125"}},
    {342, 4, Enc::Timer, Group::Timers, kShown, {"cbb21", "cbb303", "cbb313", "cbb24", "rzchckbx126"}},
    {346, 4, Enc::Timer, Group::Timers, kShown, {"cbb25", "cbb304", "cbb314", "cbb28", "rzchckbx127"}},
    {350, 4, Enc::Timer, Group::Timers, kShown, {"cbb29", "cbb305", "cbb315", "cbb32", "rzchckbx128"}},
    {354, 4, Enc::Timer, Group::Timers, kShown, {"cbb33", "cbb306", "cbb316", "cbb36", "rzchckbx129"}},
    {358, 4, Enc::Timer, Group::Timers, kShown, {"cbb37", "cbb307", "cbb317", "cbb40", "rzchckbx130"}},
    {362, 4, Enc::Timer, Group::Timers, kShown, {"cbb41", "cbb308", "cbb318", "cbb44", "rzchckbx131"}},
    {366, 4, Enc::Timer, Group::Timers, kShown, {"cbb45", "cbb309", "cbb319", "cbb48", "rzchckbx132"}},
    {370, 4, Enc::Timer, Group::Timers, kShown, {"cbb49", "cbb310", "cbb320", "cbb52", "rzchckbx133"}},
    {374, 1, Enc::Mode, Group::Modes, kShown, {"RzComboBox3", "RzComboBox2"}},
    {375, 1, Enc::Mode, Group::Modes, kShown, {"RzComboBox10", "RzComboBox9"}},
    {376, 32, Enc::TextZ, Group::Texts, kShown, {"RzEdit27"}},
    {408, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit26"}},
    {410, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit17"}},
    {412, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit30"}},
    {414, 4, Enc::Octets, Group::Octets, kShown, {"RzEdit64", "RzEdit65", "RzEdit66", "RzEdit67"}},
    {418, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit36"}},
    {420, 4, Enc::Octets, Group::Octets, kShown, {"RzEdit33", "RzEdit37", "RzEdit50", "RzEdit59"}},
    {424, 4, Enc::Octets, Group::Octets, kShown, {"RzEdit60", "RzEdit61", "RzEdit62", "RzEdit63"}},
    {428, 2, Enc::U16, Group::Numbers, kShown, {"edt32"}},
    {430, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit28"}},
    {432, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit40"}},
    {434, 2, Enc::U16, Group::Numbers, kShown, {"edt111"}},
    {436, 40, Enc::TextZ, Group::Texts, kShown, {"RzEdit16"}},
    {476, 40, Enc::TextZ, Group::Texts, kShown, {"RzEdit19"}},
    {516, 40, Enc::TextZ, Group::Texts, kShown, {"RzEdit20"}},
    {556, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit21", "chk1"}},
    {608, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit22", "CheckBox1"}},
    {660, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit23", "CheckBox2"}},
    {712, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit24", "CheckBox3"}},
    {764, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit25", "CheckBox4"}},
    {816, 32, Enc::TextZ, Group::Texts, kShown, {"RzEdit391"}},
    {848, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit47"}},
    {850, 4, Enc::Octets, Group::Octets, kShown, {"RzEdit51", "RzEdit52", "RzEdit53", "RzEdit54"}},
    {854, 4, Enc::Octets, Group::Octets, kShown, {"RzEdit55", "RzEdit56", "RzEdit57", "RzEdit58"}},
    {858, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit18"}},
    {860, 1, Enc::U8, Group::Numbers, kShown, {"RzEdit29"}},
    {861, 1, Enc::U8, Group::Numbers, kWriteOnly, {"RzEdit41"}},
    {862, 1, Enc::Index, Group::Strategy, kShown, {"RzComboBox11"}},
    {863, 1, Enc::U8, Group::Numbers, kShown, {"RzEdit72"}},
    {864, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit38", "CheckBox5"}},
    {916, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit43", "CheckBox6"}},
    {968, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit44", "CheckBox7"}},
    {1020, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit45", "CheckBox8"}},
    {1072, 52, Enc::Packet, Group::Packets, kShown, {"RzEdit46", "CheckBox9"}},
    {1124, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit35"}},
    {1126, 1, Enc::U8, Group::Numbers, kShown, {"RzEdit41"}},
    {1127, 1, Enc::U8, Group::Numbers, kWriteOnly, {"RzEdit41"}},
    {1128, 1, Enc::Index, Group::Strategy, kShown, {"RzComboBox8"}},
    {1129, 1, Enc::Options, Group::Options, kShown, {"RzCheckBox2", "RzCheckBox1", "RzCheckBox6"}},
    {1130, 2, Enc::U16, Group::Numbers, kShown, {"RzEdit42"}},
};
// clang-format on

QString nameOf(const char* n) { return QString::fromLatin1(n); }

// Both strings are decoded as UTF-8; any language other than Chinese gets the English text.
QString inLang(Lang lang, const char* cn, const char* en) { return QString::fromUtf8(lang == Lang::Chinese ? cn : en); }

// The caption the user knows a control by; an address part adds its place.
QString captionOf(const FieldAccess& fields, const ImageField& f, int i, Lang lang) {
  // For an address part the 1-based place is appended, so part index 2 reads "(part 3)". This is
  // the caption every fault message starts with.
  QString caption = fields.fieldCaption(nameOf(f.names[size_t(i)]));
  if (f.enc == Enc::Octets)
    caption +=
        lang == Lang::Chinese ? QStringLiteral("（第%1段）").arg(i + 1) : QStringLiteral(" (part %1)").arg(i + 1);
  return caption;
}

// The value of a numeric field's text, or a message saying why its bytes
// cannot hold it. Empty text is 0, or the empty mark for an address part.
struct Number {
  // Only meaningful when fault is empty.
  int value = 0;
  // Empty means the text converted; otherwise it holds the message shown to the user.
  QString fault;
};

// What the field's bytes hold, narrowed to what its hint states ("0-999"):
// the gateway takes a byte-sized 50 where its caption promises 1 to 9, and
// the user would learn of it only from the gateway's behaviour.
StatedRange allowedRange(Enc enc, std::optional<StatedRange> stated) {
  // The byte width gives the outer bounds, and a stated hint can only narrow them. A U16 field
  // hinted 1-9 allows 1 to 9, while a U8 or Octets field hinted 0-999 still allows only 0 to 255.
  StatedRange r{0, enc == Enc::U16 ? 0xFFFF : 0xFF};
  if (stated) r = {std::max(r.low, stated->low), std::min(r.high, stated->high)};
  return r;
}

// Empty text is no value the user gave: it keeps its meaning (0, or the
// empty mark) whatever the hint states.
Number numberOf(const QString& text, Enc enc, const QString& caption, StatedRange allowed, Lang lang) {
  const QString t = text.trimmed();
  // This comes before any parsing or range check, so an empty field never produces a fault, even
  // when the hint's low bound is above 0.
  if (t.isEmpty()) return {enc == Enc::Octets ? kOctetEmpty : 0, {}};
  bool ok = false;
  // The text is parsed strictly in base 10, so a text such as "0x10" is reported as not a number.
  const qlonglong v = t.toLongLong(&ok, 10);
  if (!ok)
    return {0, inLang(lang, "%1: \"%2\" 不是数字, 允许范围 %3 到 %4", "%1: \"%2\" is not a number; allowed %3 to %4")
                   .arg(caption, text)
                   .arg(allowed.low)
                   .arg(allowed.high)};
  // The range check comes before the 251 check, so an address part of 300 reports the range fault
  // rather than the mark.
  if (v < allowed.low || v > allowed.high)
    return {0, inLang(lang, "%1: %2 超出范围, 允许范围 %3 到 %4", "%1: %2 is out of range; allowed %3 to %4")
                   .arg(caption, t)
                   .arg(allowed.low)
                   .arg(allowed.high)};
  // 251 lies inside 0 to 255, but it is refused on its own because once stored it could not be
  // told apart from an empty part.
  if (enc == Enc::Octets && v == kOctetEmpty)
    return {0, inLang(lang, "%1: 251 是网关表示空白的标记, 不能使用; 允许范围 0 到 255 (251 除外), 或留空",
                      "%1: 251 is the gateway's mark for an empty part and cannot be used; allowed 0 to 255 except "
                      "251, or leave the part empty")
                   .arg(caption)};
  return {int(v), {}};
}

// Looks up part i's text, caption and allowed range by the control name at that index.
Number numberOf(const FieldAccess& fields, const ImageField& f, int i, Lang lang) {
  const QString name = nameOf(f.names[size_t(i)]);
  return numberOf(fields.text(name), f.enc, captionOf(fields, f, i, lang),
                  allowedRange(f.enc, fields.statedRange(name)), lang);
}

// The throw leaves FillFromFields before it commits, so the image keeps its previous bytes.
int numberOrThrow(const FieldAccess& fields, const ImageField& f, int i, Lang lang) {
  const Number n = numberOf(fields, f, i, lang);
  if (!n.fault.isEmpty()) throw ConversionError(n.fault);
  return n.value;
}

// Text that its field cannot hold is refused rather than cut: the user
// would not see what the gateway lost.
void checkFits(const FieldAccess& fields, const ImageField& f, int bytes, int room, Lang lang) {
  // The caption is always taken from name 0, which for a packet entry is its edit rather than its
  // HEX box.
  if (bytes <= room) return;
  throw ConversionError(
      inLang(lang, "%1: 内容占 %2 字节, 此字段最多 %3 字节", "%1: the text takes %2 bytes; the field holds %3")
          .arg(captionOf(fields, f, 0, lang))
          .arg(bytes)
          .arg(room));
}

// Stores the value low byte first: 1000 becomes 232, then 3. Callers pass values already limited
// to 0 to 65535.
void putWord(uint8_t* p, int value) {
  p[0] = uint8_t(value % 256);
  p[1] = uint8_t((value / 256) % 256);
}

void fillField(const ImageField& f, uint8_t* p, FieldAccess& fields, FieldCodec& codec, Lang lang) {
  auto text = [&](int i) { return fields.text(nameOf(f.names[size_t(i)])); };
  switch (f.enc) {
    case Enc::U16:
      putWord(p, numberOrThrow(fields, f, 0, lang));
      break;
    case Enc::U8:
      p[0] = uint8_t(numberOrThrow(fields, f, 0, lang));
      break;
    case Enc::Octets:
      for (int i = 0; i < 4; ++i) p[i] = uint8_t(numberOrThrow(fields, f, i, lang));
      break;
    case Enc::TextZ:
      // The length is measured in bytes after conversion for the device, not in characters, so a
      // multibyte text can overflow a field that its character count would fit. An empty or blank
      // text skips the check.
      if (!text(0).trimmed().isEmpty()) checkFits(fields, f, int(ToDevice(text(0)).size()), f.size, lang);
      PackTextZ(text(0), Buffer(p, f.size), f.size - 1);
      break;
    case Enc::Packet: {
      const bool hex = fields.checked(nameOf(f.names[1]));
      // Packed first: a text that is not hexadecimal says so before its length is judged.
      codec.PackPacketField(Buffer(p, f.size), nameOf(f.names[0]), nameOf(f.names[1]));
      // In HEX mode spaces are dropped and every two digits make one byte: "01 02 0A" becomes
      // "01020A", which is 3 bytes. The limit is kPacketPayload rather than the entry's full 52
      // bytes.
      const int bytes = hex ? int(RemoveSpaces(text(0)).trimmed().size()) / 2 : int(ToDevice(text(0)).size());
      checkFits(fields, f, bytes, kPacketPayload, lang);
      break;
    }
    case Enc::Flags: {
      FlagBoxes boxes{};
      // Only the first boxes.size() names are copied; the flag entries list eight box names each.
      std::copy_n(f.names.begin(), boxes.size(), boxes.begin());
      putWord(p, codec.PackFlagWord(boxes));
      break;
    }
    case Enc::Timer:
      // The five names go to the codec in table order.
      codec.PackTimer(Buffer(p, 4), {f.names[0], f.names[1], f.names[2], f.names[3], f.names[4]});
      break;
    case Enc::Index:
      p[0] = codec.GetComboIndex(nameOf(f.names[0]));
      break;
    case Enc::Mode:
      p[0] = codec.GetComboIndex(nameOf(f.names[0]));
      // The first combo's index fills the byte, and the top bit marks the second combo on index 1:
      // index 3 with the second combo on 1 gives 0x83.
      if (fields.index(nameOf(f.names[1])) == 1) p[0] |= 0x80;
      break;
    case Enc::Options:
      // Bit k follows name k: with only RzCheckBox1 ticked the byte at 1129 is 0x02.
      p[0] = 0;
      for (int bit = 0; bit < 3; ++bit)
        if (fields.checked(nameOf(f.names[size_t(bit)]))) p[0] = uint8_t(p[0] | (1u << bit));
      break;
  }
}

void spreadField(const ImageField& f, const uint8_t* p, FieldAccess& fields, FieldCodec& codec) {
  auto setText = [&](int i, const QString& t) { fields.setText(nameOf(f.names[size_t(i)]), t); };
  switch (f.enc) {
    case Enc::U16:
      // Read back low byte first, the reverse of putWord: bytes 232 and 3 give "1000".
      setText(0, QString::number(p[0] + 256 * p[1]));
      break;
    case Enc::U8:
      setText(0, QString::number(p[0]));
      break;
    case Enc::Octets:
      for (int i = 0; i < 4; ++i) setText(i, ByteOr251Text(p[i]));
      break;
    case Enc::TextZ:
      setText(0, UnpackTextZ(ConstBuffer(p, f.size), f.size - 1));
      break;
    case Enc::Packet:
      codec.UnpackPacketField(ConstBuffer(p, f.size), nameOf(f.names[0]), nameOf(f.names[1]));
      break;
    case Enc::Flags: {
      FlagBoxes boxes{};
      std::copy_n(f.names.begin(), boxes.size(), boxes.begin());
      codec.UnpackFlagWord(uint16_t(p[0] | (p[1] << 8)), boxes);
      break;
    }
    case Enc::Timer:
      codec.UnpackTimer(ConstBuffer(p, 4), {f.names[0], f.names[1], f.names[2], f.names[3], f.names[4]});
      break;
    case Enc::Index:
      codec.SetComboIndex(nameOf(f.names[0]), p[0]);
      break;
    case Enc::Mode:
      // Only the low four bits pick the first combo's index, so 0x83 selects index 3.
      codec.SetComboIndex(nameOf(f.names[0]), p[0] & 0x0F);
      // The second combo is set to 0 first, so a clear top bit always leaves it on index 0.
      codec.SetComboIndex(nameOf(f.names[1]), 0);
      if (p[0] & 0x80) codec.SetComboIndex(nameOf(f.names[1]), 1);
      break;
    case Enc::Options:
      // All three boxes are unticked first, so a bit that is clear always leaves its box unticked,
      // whatever it showed before.
      for (int bit = 0; bit < 3; ++bit) fields.setChecked(nameOf(f.names[size_t(bit)]), false);
      for (int bit = 0; bit < 3; ++bit)
        if (p[0] & (1u << bit)) fields.setChecked(nameOf(f.names[size_t(bit)]), true);
      break;
  }
}

}  // namespace

// Exposes the layout table to other code without exposing the array itself.
std::span<const ImageField> imageFields() { return kImage; }

void ParameterImage::FillFromFields(FieldAccess& fields, Dialogs& dialogs, Lang lang) {
  FieldCodec codec(fields, dialogs);
  // Filled on a copy: a conversion error half way must not leave a half-filled image.
  ImageBytes next = bytes;
  // Entries are filled group by group in kFillOrder, so the first fault reported is the first one
  // in that order. An entry whose group is absent from kFillOrder is not filled.
  for (Group g : kFillOrder)
    for (const ImageField& f : kImage)
      if (f.group == g) fillField(f, next.data() + f.offset, fields, codec, lang);
  // Reached only when no entry threw, so the image changes all at once.
  bytes = next;
}

// Returns the first fault in fill order, or an empty string when every U16, U8 and address-part
// field converts. Neither the image nor any field is changed.
QString CheckNumbers(const FieldAccess& fields, Lang lang) {
  for (Group g : kFillOrder)
    for (const ImageField& f : kImage) {
      if (f.group != g || (f.enc != Enc::U16 && f.enc != Enc::U8 && f.enc != Enc::Octets)) continue;
      // An address entry checks all four of its parts, and each part can raise its own fault.
      for (int i = 0; i < (f.enc == Enc::Octets ? 4 : 1); ++i) {
        const Number n = numberOf(fields, f, i, lang);
        if (!n.fault.isEmpty()) return n.fault;
      }
    }
  return {};
}

// Write-only entries are skipped here, so their controls keep whatever the pages already held.
void ParameterImage::SpreadOverFields(FieldAccess& fields, Dialogs& dialogs) const {
  FieldCodec codec(fields, dialogs);
  for (Group g : kSpreadOrder)
    for (const ImageField& f : kImage)
      if (f.group == g && f.shown) spreadField(f, bytes.data() + f.offset, fields, codec);
}

}  // namespace gx::params

namespace gx::params {

// Lists the names of every entry, including write-only ones, so a control used by several entries,
// such as RzEdit41, appears once for each. Null name slots are left out.
QStringList ImageFieldNames() {
  QStringList names;
  for (const ImageField& f : kImage)
    for (const char* n : f.names)
      if (n) names << QString::fromLatin1(n);
  return names;
}

}  // namespace gx::params

/*
 * Converts between window field values and the device's byte buffers. Free helpers parse numbers
 * and hex, convert text to and from device bytes, and read and write single bytes without going
 * past the buffer. Parsing failures throw ConversionError, which ShowConversionErrors turns into
 * an error box. FieldCodec methods move one uint16_t cursor through a buffer. Each call reads or
 * writes one field through the FieldAccess f_ and then advances the cursor by the field's width,
 * so the order of calls fixes the layout.
 */
#include "codec/codec.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "base/captionset.h"
#include "base/codepage.h"
#include "base/fields.h"

namespace gx::params {

namespace {

// A byte that has never been written or lies past the buffer; unpacking treats it as "no value".
constexpr uint8_t kNotSet = 0xFF;
// Marks an empty byte field; written for blank ByteOrEmpty fields and read back as empty text.
constexpr uint8_t kEmpty = 0xFB;
// A cursor beyond this value makes posOut refuse the field when packing; unpacking allows up to
// kUnpackLimit.
constexpr int kPackLimit = 256;
constexpr int kUnpackLimit = 264;

// Reads and writes that stay inside the buffer: a field that runs past the
// end reads as "not set" and writes nothing there.
uint8_t get(ConstBuffer b, int i) { return i >= 0 && size_t(i) < b.size() ? b[size_t(i)] : kNotSet; }
// Writes past either end are dropped without notice, so a cursor near the end writes only the part
// of a field that fits.
void put(Buffer b, int i, uint8_t v) {
  if (i >= 0 && size_t(i) < b.size()) b[size_t(i)] = v;
}
void putBytes(Buffer b, int at, const QByteArray& bytes, int count) {
  for (int i = 0; i < count && i < bytes.size(); ++i) put(b, at + i, uint8_t(bytes[i]));
}
// A text's device bytes, at most max of them, never ending inside a
// double-byte character.
void putText(Buffer b, int at, const QString& text, int max) {
  const QByteArray bytes = DeviceBytesWithin(text, max);
  putBytes(b, at, bytes, int(bytes.size()));
}

// Bytes from `at`, at most `width`, ending before the first 0xFF. A 0x00
// ends the text too: the window never shows what follows it.
QByteArray takeText(ConstBuffer b, int at, int width) {
  // Stops at width bytes, the first 0xFF or the first 0x00, whichever comes first.
  QByteArray out;
  for (int i = 0; i < width; ++i) {
    const uint8_t c = get(b, at + i);
    if (c == kNotSet || c == 0x00) break;
    out.append(char(c));
  }
  return out;
}

QString decimal(int v) { return QString::number(v); }

// Low and high byte as the device stores a number: value mod 256 and
// (value div 256) mod 256, with the two's complement of negative values.
void putWord(Buffer b, int at, int value) {
  // For example, 300 is stored as 44 then 1.
  put(b, at, uint8_t(value % 256));
  put(b, at + 1, uint8_t((value / 256) % 256));
}

int hexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  // Anything other than 0-9, a-f or A-F gives -1, which callers treat as an invalid digit.
  return -1;
}

}  // namespace

ConversionError::ConversionError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

// Runs the work and stops at the first ConversionError, showing its message; it returns false in
// that case, and true when the work finished.
bool ShowConversionErrors(Dialogs& dialogs, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const ConversionError& e) {
    dialogs.errorBox(e.message());
    return false;
  }
}

int StrToInt(const QString& text) {
  bool ok = false;
  // Surrounding spaces are allowed, and only base 10 is accepted.
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

int StrToIntDef(const QString& text, int fallback) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : fallback;
}

double StrToFloat(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  // Tries the current locale first, then the C locale, so "1.5" still parses where the locale uses
  // a decimal comma. Infinite and NaN values are rejected as well.
  double v = QLocale().toDouble(t, &ok);
  if (!ok) v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v))
    throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return v;
}

// ---- byte helpers

QByteArray ToDevice(const QString& text) { return codepage::fromUnicode(text); }
QString FromDevice(const QByteArray& bytes) { return codepage::toUnicode(bytes); }

QByteArray DeviceBytesWithin(const QString& text, int max) {
  QByteArray out;
  for (qsizetype i = 0; i < text.size();) {
    // A character outside the basic plane is two UTF-16 units.
    const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray c = ToDevice(text.mid(i, units));
    // Stops at the first character whose bytes would go past max. For example, with max 3 and two
    // double-byte characters, only 2 bytes are kept.
    if (out.size() + c.size() > max) break;
    out += c;
    i += units;
  }
  return out;
}

void PackTextZ(const QString& text, Buffer field, int n) {
  // All n+1 bytes are zeroed first, so blank text leaves a zero field and shorter text is
  // zero-padded.
  for (int i = 0; i <= n; ++i) put(field, i, 0x00);
  if (text.trimmed().isEmpty()) return;
  putText(field, 0, text, n + 1);
}

QString UnpackTextZ(ConstBuffer field, int n) {
  if (get(field, 0) == 0x00) return {};
  return FromDevice(takeText(field, 0, n + 1));
}

int HexToBytes(const QString& text, Buffer field, int n) {
  for (int i = 0; i <= n; ++i) put(field, i, 0x00);
  // Spaces are removed first, so "0A 1B" becomes "0A1B" and stores 2 bytes; the return value is
  // the number of bytes written.
  const QString s = RemoveSpaces(text).trimmed();
  // A lone last digit is no byte: taking it as one would store it while the
  // length, counted in pairs, leaves it out.
  if (s.size() % 2 != 0) {
    // Invalid digits are reported before the odd length, so the message names the first problem.
    for (QChar c : s)
      if (hexDigit(c) < 0) throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(text));
    throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal value: odd number of digits").arg(text));
  }
  int k = 0;
  // At most n+1 bytes are stored; any further digit pairs are ignored.
  for (; 2 * k < s.size() && k <= n; ++k) {
    const int hi = hexDigit(s[2 * k]);
    const int lo = hexDigit(s[2 * k + 1]);
    const int value = hi * 16 + lo;
    if (hi < 0 || lo < 0) throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(text));
    put(field, k, uint8_t(value));
  }
  return k;
}

QString BytesToHex(ConstBuffer field, int count) {
  QString out;
  for (int i = 0; i < count && size_t(i) < field.size(); ++i) {
    // Bytes holding the not-set value are skipped rather than shown as "FF".
    if (field[size_t(i)] == kNotSet) continue;
    out += QStringLiteral("%1").arg(field[size_t(i)], 2, 16, QLatin1Char('0')).toUpper();
  }
  return out;
}

QString BytesToText(ConstBuffer field, int count) {
  if (get(field, 0) == 0x00) return {};
  QByteArray out;
  for (int i = 0; i < count && size_t(i) < field.size(); ++i) {
    const uint8_t c = field[size_t(i)];
    if (c == 0x00) break;  // an edit shows nothing after a 0x00
    if (c != kNotSet) out.append(char(c));
  }
  return FromDevice(out);
}

QString RemoveSpaces(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char(' '));
  return out;
}

// 251 reads as empty text; every other byte is shown as its decimal value.
QString ByteOr251Text(uint8_t b) { return b == kEmpty ? QString() : decimal(b); }

QString FormatTenths(int16_t value) {
  // Always the point: the text goes on into CSV files and profiles, where a
  // decimal comma would split a field or fail to load on another PC.
  const int a = std::abs(int(value));
  QString out = value < 0 ? QStringLiteral("-") : QString();
  out += decimal(a / 10);
  // Whole tenths drop the fraction: 30 gives "3", and -25 gives "-2.5".
  if (a % 10) out += QLatin1Char('.') + decimal(a % 10);
  return out;
}

QString InputTypeName(int code, const Captions& captions) {
  switch (code) {
    case 0:
      return QStringLiteral("关闭");
    case 1:
      return QStringLiteral("NO");
    case 2:
      return QStringLiteral("NC");
    case 3:
      return captions(Txt::TxtTemperature);
    case 4:
      return captions(Txt::TxtHumidity);
    case 5:
      return QStringLiteral("0~5V");
    case 6:
      return QStringLiteral("4~20mA");
    default:
      return {};
  }
}

uint8_t InputTypeCode(const QVariant& cell, const Captions& captions) {
  const QString t = CellText(cell);
  if (t.isEmpty() || t == QLatin1String("close") || t == QStringLiteral("关闭")) return 0;
  if (t == QLatin1String("NO")) return 1;
  if (t == QLatin1String("NC")) return 2;
  if (t == QLatin1String("temperature") || t == captions(Txt::TxtTemperature)) return 3;
  if (t == QLatin1String("Humidity") || t == captions(Txt::TxtHumidity)) return 4;
  if (t == QLatin1String("Analog") || t == QLatin1String("0~5V")) return 5;
  if (t == QLatin1String("4~20mA")) return 6;
  // Text that matches no input type gives 255.
  return 255;
}

bool CellIsNull(const QVariant& cell) { return !cell.isValid() || cell.isNull(); }

QString CellText(const QVariant& cell) { return CellIsNull(cell) ? QString() : cell.toString(); }

// A null cell counts as 0; any other text must parse, or StrToFloat throws.
double CellNumber(const QVariant& cell) { return CellIsNull(cell) ? 0.0 : StrToFloat(cell.toString()); }

void CellTextZ(const QVariant& cell, Buffer field, int n) { PackTextZ(CellText(cell), field, n); }

// ---- routines over controls

bool FieldCodec::posOut(uint16_t cursor, int limit, const char* text) {
  // Shows the message and returns true once the cursor is past the limit; the caller then returns
  // without moving the cursor.
  if (cursor <= limit) return false;
  d_.messageDialog(QString::fromLatin1(text));
  return true;
}

void FieldCodec::PackField(const QString& control, int width, uint16_t& cursor, Buffer buffer, int k) {
  if (posOut(cursor, kPackLimit, "   pos is out   ")) return;
  switch (k) {
    case kind::Text:
      putText(buffer, cursor, f_.text(control), width);
      break;
    case kind::Word: {
      const QString t = f_.text(control);
      // Empty text writes nothing, but the cursor still advances by the width, so later fields
      // keep their places.
      if (!t.isEmpty()) putWord(buffer, cursor, StrToInt(t));
      break;
    }
    case kind::Index:
      put(buffer, cursor, GetComboIndex(control));
      break;
    case kind::Byte: {
      const QString t = f_.text(control);
      // Only the low byte is kept; for example, 300 is stored as 44.
      if (!t.isEmpty()) put(buffer, cursor, uint8_t(StrToInt(t) % 256));
      break;
    }
    case kind::ByteOrEmpty: {
      const QString t = f_.text(control);
      put(buffer, cursor, t.isEmpty() ? kEmpty : uint8_t(StrToInt(t) % 256));
      break;
    }
    default:
      // Other kinds leave the buffer and cursor unchanged.
      return;  // not a packing kind: the cursor stays
  }
  cursor = uint16_t(cursor + width);
}

void FieldCodec::UnpackField(const QString& control, int width, uint16_t& cursor, ConstBuffer buffer, int k) {
  if (posOut(cursor, kUnpackLimit, "   pos is out   ")) return;
  const uint8_t b = get(buffer, cursor);
  switch (k) {
    case kind::Text:
    case kind::Caption:
      f_.setText(control, FromDevice(takeText(buffer, cursor, width)));
      break;
    case kind::Word: {
      const uint8_t h = get(buffer, cursor + 1);
      // Empty only when both bytes are unset; for example, 44 and 1 read as "300".
      f_.setText(control, b != kNotSet || h != kNotSet ? decimal(b + 256 * h) : QString());
      break;
    }
    case kind::Index:
      // An unset byte leaves the combo as it is.
      if (b != kNotSet) f_.setIndex(control, b);
      break;
    case kind::Byte:
      f_.setText(control, b == kNotSet ? QString() : decimal(b));
      break;
    case kind::LowNibble:
      // Only the low four bits choose the item.
      if (b != kNotSet) f_.setIndex(control, b & 0x0F);
      break;
    case kind::ByteCaption:
      if (b != kNotSet) f_.setText(control, decimal(b));
      break;
    case kind::ByteOrEmpty:
      f_.setText(control, ByteOr251Text(b));
      break;
    default:
      return;
  }
  cursor = uint16_t(cursor + width);
}

void FieldCodec::PackCell(const QVariant& cell, int width, uint16_t& cursor, Buffer buffer, int k) {
  if (posOut(cursor, kPackLimit, "   pos is out   ")) return;
  // Only kinds 1 to 3 pack; any other kind returns without moving the cursor.
  if (k < 1 || k > 3) return;
  if (!CellIsNull(cell)) {
    const QString t = cell.toString();
    if (k == 1) putText(buffer, cursor, t, width);
    // Blank but non-null text reaches StrToInt here and throws.
    if (k == 2) putWord(buffer, cursor, StrToInt(t));
    if (k == 3 && !t.isEmpty()) put(buffer, cursor, uint8_t(StrToInt(t) % 256));
  }
  cursor = uint16_t(cursor + width);
}

void FieldCodec::UnpackCell(QString& out, int width, uint16_t& cursor, ConstBuffer buffer, int k) {
  if (posOut(cursor, kUnpackLimit, "pos is out")) return;
  const uint8_t b = get(buffer, cursor);
  switch (k) {
    case 1:
      out = FromDevice(takeText(buffer, cursor, width));
      break;
    case 2: {
      // The word that ends at the cursor.
      const uint8_t lo = get(buffer, cursor - 1);
      // Reads the byte at the cursor as the high byte and the one before it as the low byte. It is
      // empty only when both are unset.
      out = b != kNotSet || lo != kNotSet ? decimal(256 * b + lo) : QString();
      break;
    }
    case 3:
      if (b != kNotSet) out = decimal(b);
      break;
    case 4:
      // Here 251 means empty, and out keeps its earlier value.
      if (b != kEmpty) out = decimal(b);
      break;
    default:
      return;
  }
  cursor = uint16_t(cursor + width);
}

void FieldCodec::ReadCell(QString& out, int width, uint16_t& cursor, ConstBuffer buffer, int k) {
  // Cleared first, so every early return leaves out empty, unlike UnpackCell.
  out.clear();
  if (posOut(cursor, kUnpackLimit, "   pos is out   ")) return;
  const uint8_t b = get(buffer, cursor);
  switch (k) {
    case 1:
      out = FromDevice(takeText(buffer, cursor, width));
      break;
    case 2: {
      const uint8_t h = get(buffer, cursor + 1);
      // Both bytes must be set for a value to appear.
      if (b != kNotSet && h != kNotSet) out = decimal(b + 256 * h);
      break;
    }
    case 3:
      if (b != kNotSet) out = decimal(b);
      break;
    default:
      return;
  }
  cursor = uint16_t(cursor + width);
}

void FieldCodec::PackPacketField(Buffer field, const QString& edit, const QString& hexBox) {
  const QString text = f_.text(edit);
  int length = 0;
  if (f_.checked(hexBox)) {
    HexToBytes(text, field, kPacketSize - 1);
    // Two hex digits per byte, counted after removing spaces; the last byte of the field flags hex
    // mode.
    length = int(RemoveSpaces(text).trimmed().size()) / 2;
    put(field, kPacketSize - 1, 1);
  } else {
    // Text goes into the payload only, in whole characters.
    PackTextZ(text, field.first(std::min<size_t>(field.size(), kPacketPayload)), kPacketPayload - 1);
    // A blank text is stored as no bytes at all; its length says the same.
    length = text.trimmed().isEmpty() ? 0 : int(DeviceBytesWithin(text, kPacketPayload).size());
    put(field, kPacketSize - 1, 0);
  }
  // The payload holds 50 bytes; a longer text must not claim more.
  put(field, kPacketPayload, uint8_t(qMin(length, kPacketPayload)));
}

void FieldCodec::UnpackPacketField(ConstBuffer field, const QString& edit, const QString& hexBox) {
  // The stored length is capped at the payload size, so a corrupt length byte cannot read past it.
  const int count = qMin<int>(get(field, kPacketPayload), kPacketPayload);
  // The box first: ticking it empties the edit.
  if (get(field, kPacketSize - 1) == 1) {
    f_.setChecked(hexBox, true);
    f_.setText(edit, BytesToHex(field, count));
  } else {
    f_.setChecked(hexBox, false);
    f_.setText(edit, BytesToText(field, count));
  }
}

uint16_t FieldCodec::PackFlagWord(const FlagBoxes& boxes) const {
  uint16_t word = 0;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (f_.checked(QString::fromLatin1(boxes[i]))) word = uint16_t(word | (1u << kFlagBits[i]));
  return word;
}

void FieldCodec::UnpackFlagWord(uint16_t word, const FlagBoxes& boxes) {
  for (size_t i = 0; i < boxes.size(); ++i) f_.setChecked(QString::fromLatin1(boxes[i]), (word >> kFlagBits[i]) & 1u);
}

void FieldCodec::PackTimer(Buffer entry, const TimerControls& t) const {
  put(entry, 0, GetComboIndex(QString::fromLatin1(t.day)));
  put(entry, 1, GetComboIndex(QString::fromLatin1(t.hour)));
  put(entry, 2, GetComboIndex(QString::fromLatin1(t.minute)));
  put(entry, 3, GetComboIndex(QString::fromLatin1(t.action)));
  // Bit 0x80 of the day byte marks a disabled timer; for example, day index 3 disabled is stored
  // as 0x83.
  if (!f_.checked(QString::fromLatin1(t.enable))) put(entry, 0, uint8_t(get(entry, 0) | 0x80));
}

void FieldCodec::UnpackTimer(ConstBuffer entry, const TimerControls& t) {
  // The disabled bit is masked off before the day is chosen.
  SetComboIndex(QString::fromLatin1(t.day), get(entry, 0) & 0x7F);
  SetComboIndex(QString::fromLatin1(t.hour), get(entry, 1));
  SetComboIndex(QString::fromLatin1(t.minute), get(entry, 2));
  SetComboIndex(QString::fromLatin1(t.action), get(entry, 3));
  const QString enable = QString::fromLatin1(t.enable);
  // The box is ticked first and then unticked if the entry is disabled, so its tick reaction runs
  // before the final state is set.
  f_.setChecked(enable, true);
  if (get(entry, 0) & 0x80) f_.setChecked(enable, false);
}

void FieldCodec::SetComboIndex(const QString& combo, int index) {
  // An index at or past the item count leaves the combo unchanged.
  if (index < f_.itemCount(combo)) f_.setIndex(combo, index);
}

uint8_t FieldCodec::GetComboIndex(const QString& combo) const {
  const int i = f_.index(combo);
  // No selection is stored as the not-set value.
  return i < 0 ? kNotSet : uint8_t(i);
}

void FieldCodec::PackCellTenths(const QVariant& cell, uint16_t& cursor, Buffer buffer) {
  if (!CellIsNull(cell)) {
    // Bounded so that the truncation stays defined; a nudge away from zero
    // keeps 25.3 from becoming 252.999... tenths.
    const double x = qBound(-1e6, StrToFloat(cell.toString()) * 10.0, 1e6);
    // 25.3 times 10 gives 252.999..., the nudge makes it 253, and it is stored as 0xFD then 0x00.
    // For -2.5, -25 is stored as 0xE7 then 0xFF.
    const int tenths = int(std::trunc(x + (x < 0 ? -1e-7 : 1e-7)));
    put(buffer, cursor, uint8_t(tenths & 0xFF));
    put(buffer, cursor + 1, uint8_t((tenths >> 8) & 0xFF));
  }
  // A null cell writes nothing, but the cursor still advances two bytes.
  cursor = uint16_t(cursor + 2);
}

void FieldCodec::UnpackTenths(ConstBuffer buffer, uint16_t& cursor, QString& out) {
  // Read as a signed 16-bit value, so 0xE7 then 0xFF gives -25, shown as "-2.5".
  const int16_t v = int16_t(get(buffer, cursor) | (get(buffer, cursor + 1) << 8));
  out = FormatTenths(v);
  cursor = uint16_t(cursor + 2);
}

void FieldCodec::PackTextTail(const QString& edit, int width, uint16_t& cursor, Buffer field, int k) {
  const QByteArray b = ToDevice(f_.text(edit));
  // Writes the edit's bytes from index k onward, up to width - k of them. For example, 12 bytes
  // with k = 8 and width 16 writes 4 bytes, and the cursor moves by 8.
  if (b.size() > k) putBytes(field, cursor, b.mid(k), width - k);
  cursor = uint16_t(cursor + width - k);
}

void FieldCodec::UnpackTextTail(const QString& edit, int width, uint16_t& cursor, ConstBuffer field, int k) {
  const QByteArray b = ToDevice(f_.text(edit));
  // The tail is appended only when the edit holds exactly k bytes, that is, the first part already
  // unpacked into it.
  if (b.size() == k) f_.setText(edit, FromDevice(b + takeText(field, cursor, width - k)));
  cursor = uint16_t(cursor + width - k);
}

void FieldCodec::PackCellTextTail(const QVariant& cell, int width, uint16_t& cursor, Buffer field, int k) {
  const QByteArray b = ToDevice(CellText(cell));
  if (b.size() > k) putBytes(field, cursor, b.mid(k), width - k);
  cursor = uint16_t(cursor + width - k);
}

void FieldCodec::UnpackCellTextTail(const QVariant& cell, int width, QString& out, uint16_t& cursor, ConstBuffer field,
                                    int k) {
  if (!CellIsNull(cell)) {
    out = cell.toString();
    const QByteArray b = ToDevice(out);
    // As in UnpackTextTail, the stored tail is joined only when the cell holds exactly k bytes. A
    // null cell leaves out unchanged, though the cursor still advances.
    if (b.size() == k) out = FromDevice(b + takeText(field, cursor, width - k));
  }
  cursor = uint16_t(cursor + width - k);
}

}  // namespace gx::params

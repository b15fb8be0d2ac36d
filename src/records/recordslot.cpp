/*
 * Decodes one record slot's bytes into the grid's column texts. Unsigned tenths go through
 * DecimalTenths, the six time bytes through RecordTimeText, and signed tenths through
 * params::FormatTenths.
 */
#include "records/recordslot.h"

#include "codec/codec.h"

namespace gx::records {

namespace {
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

QString DecimalTenths(uint8_t value) {
  // 255 gives "25.5" and 0 gives ".0".
  const QString whole = value >= 10 ? QString::number(value / 10) : QString();
  return whole + QLatin1Char('.') + QString::number(value % 10);
}

QString RecordTimeText(const uint8_t* t) {
  return QStringLiteral("%1/%2/%3 %4:%5:%6").arg(t[0]).arg(t[1]).arg(t[2]).arg(t[3]).arg(t[4]).arg(t[5]);
}

SlotTexts DecodeSlot(const uint8_t* slot) {
  SlotTexts s;
  const uint16_t number = le16(slot);
  // Erased memory reads 0xFFFF here, and no other byte of the slot is decoded.
  if (number == kEmptySlot) {
    s.empty = true;
    s.text[Number] = QStringLiteral("-");
    return s;
  }
  s.text[Number] = QString::number(number);
  s.text[Terminal] = QString::number(slot[4]);
  s.text[Time] = RecordTimeText(slot + 5);
  s.text[Gsm] = QString::number(slot[11]);
  s.text[Battery] = DecimalTenths(slot[12]);
  // Byte 13 holds two fields: the top bit is the power state and the low seven bits the terminal
  // voltage in tenths, so 0x8C shows ON and 1.2.
  s.text[Power] = (slot[13] & 0x80) ? QStringLiteral("ON") : QStringLiteral("OFF");
  s.text[TerminalVoltage] = DecimalTenths(slot[13] & 0x7F);
  // Bytes 14–15 and 16–17 are read as signed 16-bit values, so 0xFFD3 is -45 tenths.
  s.text[Temperature] = params::FormatTenths(int16_t(le16(slot + 14)));
  s.text[Humidity] = params::FormatTenths(int16_t(le16(slot + 16)));
  return s;
}

}  // namespace gx::records

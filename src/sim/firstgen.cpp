/*
 * Builds byte records for first-generation terminals: a record filled with 0xFF, a three-byte
 * head, then per-channel fields and 40-byte texts at fixed offsets. demoFirstGenTerminals supplies
 * a static set of sample terminals to feed it.
 */
#include "sim/firstgen.h"

#include <algorithm>
#include <cstring>

namespace gx::sim {

namespace {

constexpr int kTextWidth = 40;

// Takes the low 16 bits in two's complement, so -400 writes 0x70 0xFE and -1 writes 0xFF 0xFF.
void putLe16(QByteArray& r, int at, int v) {
  r[at] = char(v & 0xFF);
  r[at + 1] = char((v >> 8) & 0xFF);
}

// Copies at most 40 bytes and writes no terminator; a shorter text leaves the rest of its slot at
// 0xFF, and a null text leaves the whole slot at 0xFF.
void putText(QByteArray& r, int at, const char* text) {
  if (!text) return;
  const int n = std::min<int>(int(std::strlen(text)), kTextWidth);
  for (int i = 0; i < n; ++i) r[at + i] = text[i];
}

}  // namespace

QByteArray firstGenRecord(const FirstGenTerminal& t) {
  // Anything not written below, including byte 3, keeps 0xFF.
  QByteArray r(kFirstGenRecordSize, char(0xFF));
  r[0] = char(t.mode);
  r[1] = char(t.number);
  r[2] = char(t.typeCode);
  // A terminal without channels gets just the three head bytes, as for the transparent demo
  // terminal.
  if (t.channels.empty()) return r;
  // Only these two ranges are zeroed, so unused input bytes and the limit slots of channels beyond
  // those given read 0 instead of 0xFF.
  for (int i = 4; i < 12; ++i) r[i] = 0;
  for (int i = 44; i < 76; ++i) r[i] = 0;
  // More than eight channels are ignored, because every per-channel area holds eight entries.
  for (size_t k = 0; k < t.channels.size() && k < 8; ++k) {
    const FirstGenChannel& c = t.channels[k];
    const int i = int(k);
    r[4 + i] = char(c.input);
    putLe16(r, 12 + 2 * i, c.maxTenths);
    putLe16(r, 28 + 2 * i, c.minTenths);
    if (i < 4) {  // digital channels have no limits
      putLe16(r, 44 + 2 * i, c.highTenths);
      putLe16(r, 60 + 2 * i, c.lowTenths);
    }
    r[76 + i] = char(c.attributes);
    putLe16(r, 84 + 2 * i, c.verifySeconds);
    // The four text areas hold 320 bytes each: channel 2's name starts at 100 + 80 = 180.
    putText(r, 100 + kTextWidth * i, c.name);
    putText(r, 420 + kTextWidth * i, c.highSms);
    putText(r, 740 + kTextWidth * i, c.lowSms);
    putText(r, 1060 + kTextWidth * i, c.recoverySms);
  }
  return r;
}

// Built on first call and kept for the rest of the program; callers get a reference to that one
// vector.
const std::vector<FirstGenTerminal>& demoFirstGenTerminals() {
  // Four terminals with two, four, eight and no channels. The null texts among the contact
  // channels leave their slots at 0xFF.
  static const std::vector<FirstGenTerminal> terminals{
      // A cold room: temperature and humidity.
      {2,
       0xFF,
       3,
       {{3, 800, -400, 50, -250, 0x40, 30, "\xC0\xE4\xBF\xE2\xCE\xC2\xB6\xC8", "Cold room too warm",
         "Cold room too cold", "Cold room normal"},
        {4, 1000, 0, 900, 200, 0x10, 60, "Cold room humidity", "Too humid", "Too dry", "Humidity normal"}}},
      // A pump station: temperature, humidity and two analog inputs.
      {3,
       0xFF,
       4,
       {{3, 800, -400, 600, -100, 0x00, 0, "Pump room temperature", "Pump room hot", "Pump room cold", "recovery"},
        {4, 1000, 0, 950, 50, 0x00, 0, "Pump room humidity", "Pump room wet", "Pump room dry", "recovery"},
        {5, 100, 0, 80, 10, 0x60, 5, "Tank level", "Tank level high", "Tank level low", "Tank level normal"},
        {6, 160, 0, 120, 20, 0x40, 5, "Pipe pressure", "Pressure high", "Pressure low", "Pressure normal"}}},
      // A switch cabinet: four analog inputs and four contacts.
      {5,
       0xFF,
       5,
       {{5, 500, 0, 450, 50, 0x00, 10, "Supply voltage", "Supply high", "Supply low", "Supply normal"},
        {6, 200, 40, 180, 50, 0x00, 10, "Line current", "Current high", "Current low", "Current normal"},
        {5, 0, 0, 0, 0, 0x00, 0, "Spare input 3", "High Alarm SMS", "Low Alarm SMS", "recovery"},
        {5, 0, 0, 0, 0, 0x00, 0, "Spare input 4", "High Alarm SMS", "Low Alarm SMS", "recovery"},
        {1, -1, -1, 0, 0, 0x60, 3, "Cabinet door", "Cabinet door open", nullptr, "Cabinet door closed"},
        {2, -1, -1, 0, 0, 0x40, 0, "Smoke detector", "Smoke in cabinet", nullptr, "Smoke cleared"},
        {1, -1, -1, 0, 0, 0x00, 0, "Water sensor", "Water on floor", nullptr, "recovery"},
        {1, -1, -1, 0, 0, 0x10, 0, "Fan fault", "Fan stopped", nullptr, "Fan running"}}},
      // A transparent terminal: its head only.
      {51, 0xFF, 0, {}},
  };
  return terminals;
}

}  // namespace gx::sim

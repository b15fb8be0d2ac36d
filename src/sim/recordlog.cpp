/*
 * Builds a gateway's simulated record log from a seed. It makes a reading schedule for the three
 * terminal plans over three days, sorts it by minute of the run, and walks it once to write
 * history slots and alarm slots. Every reading draws from one splitmix64 stream in a fixed order:
 * GSM step, noise, site extras, then a voltage flicker. So the same seed, limits and end time give
 * the same bytes. Per-terminal state carries across readings: the cold room's decaying door
 * excursion and each terminal's last alarm band and power state.
 */
#include "sim/recordlog.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace gx::sim {

namespace {

// Readings stop once this many history slots are filled; later readings are dropped.
constexpr int kHistorySlots = 2000;  // what the program's history grid shows
// After the restart, slots resume on a multiple of this count.
constexpr int kSlotsPerBlock = 8;
constexpr int kDays = 3;

// splitmix64: the same numbers on every platform, unlike the standard distributions.
struct Rng {
  uint64_t s;
  uint64_t next() {
    // Each call advances the state by a fixed step and mixes it, so the sequence depends only on
    // the seed.
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits scaled by 2^-53 give a double in [0, 1).
  double unit() { return double(next() >> 11) * 0x1.0p-53; }
  // Inclusive range that needs hi >= lo. For example, between(-1, 1) takes next() % 3 and gives
  // -1, 0 or 1.
  int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
};

enum class Site { ColdRoom, Office, Warehouse };

struct Plan {
  int terminal;
  int intervalMinutes;
  // A plan reports at offset, offset + interval, and so on. Terminal 3 reports at minutes 4, 19,
  // 34 and so on.
  int offsetMinutes;  // terminals report a little apart
  Site site;
  uint8_t battery, volts;  // tenths
};
constexpr Plan kPlans[] = {
    {1, 5, 0, Site::ColdRoom, 41, 34},
    {2, 10, 2, Site::Office, 40, 33},
    {3, 15, 4, Site::Warehouse, 39, 35},
};

// The gateway restarts on the second day; what it would have logged while
// down is lost, and it goes on at the start of the next block.
constexpr int kRestartDay = 1, kRestartMinute = 13 * 60 + 58, kRestartDownMinutes = 13;
// Terminal 2 runs on its battery for a while on the last day.
constexpr int kMainsTerminal = 2;
constexpr int kMainsDay = 2, kMainsOffMinute = 9 * 60 + 5, kMainsOnMinute = 9 * 60 + 41;
// A hot afternoon in the office on the last day.
constexpr int kHeatDay = 2, kHeatFromMinute = 13 * 60, kHeatMinutes = 210;

// Low byte first. Only the low 16 bits are kept, so a negative int16 goes out as its
// two's-complement pattern.
void putLe16(uint8_t* p, int value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

struct Reading {
  QDateTime time;
  const Plan* plan;
  int minuteOfRun;
};

struct SiteState {
  // Decays to 45% at each cold-room reading, so a door opening fades over a few readings.
  double excursion = 0;  // door openings of the cold room, in tenths
};

// std::lround rounds halves away from zero: -181.5 gives -182.
int16_t tenths(double v) { return int16_t(std::lround(v)); }

// A one-day sine that is 1 at peakHour, since (peakHour - peakHour + 6) / 24 turns into π/2, and
// -1 twelve hours later. Hours count from the run's start, not from midnight.
double daily(int minuteOfRun, double peakHour) {
  const double hour = (minuteOfRun % (24 * 60)) / 60.0;
  return std::sin(2 * std::numbers::pi * (hour - peakHour + 6) / 24);
}

}  // namespace

// Bytes 2–3 are zero and bytes 18–31 stay 0xFF. The year is one byte past 2000. Byte 13 packs
// power into the top bit and the voltage into the low 7 bits.
QByteArray encodeSlot(const RecordSlot& v) {
  QByteArray out(kRecordSlotSize, char(0xFF));
  auto* slot = reinterpret_cast<uint8_t*>(out.data());
  putLe16(slot, v.number);
  slot[2] = slot[3] = 0;
  slot[4] = uint8_t(v.terminal);
  const QDate d = v.time.date();
  const QTime t = v.time.time();
  slot[5] = uint8_t(d.year() - 2000);
  slot[6] = uint8_t(d.month());
  slot[7] = uint8_t(d.day());
  slot[8] = uint8_t(t.hour());
  slot[9] = uint8_t(t.minute());
  slot[10] = uint8_t(t.second());
  slot[11] = v.gsm;
  slot[12] = v.batteryTenths;
  slot[13] = uint8_t((v.power ? 0x80 : 0) | (v.terminalVoltTenths & 0x7F));
  putLe16(slot + 14, v.temperature);
  putLe16(slot + 16, v.humidity);
  return out;
}

RecordLog makeRecordLog(uint64_t seed, std::span<const AlarmLimits> limits, const QDateTime& end) {
  Rng rng{seed};
  // Minute m of the run is start plus m minutes, so the last readings fall just before end.
  const QDateTime start = end.addDays(-kDays);
  const int runMinutes = kDays * 24 * 60;

  std::vector<Reading> readings;
  // Readings run up to but not including runMinutes. That gives 864 readings for terminal 1, 432
  // for terminal 2 and 288 for terminal 3.
  for (const Plan& p : kPlans)
    for (int m = p.offsetMinutes; m < runMinutes; m += p.intervalMinutes)
      readings.push_back({start.addSecs(qint64(m) * 60), &p, m});
  // The sort is stable, so readings at the same minute would keep kPlans order. That matters
  // because the RNG is drawn in walk order.
  std::stable_sort(readings.begin(), readings.end(),
                   [](const Reading& a, const Reading& b) { return a.minuteOfRun < b.minuteOfRun; });

  // Day 1 at 13:58 is minute 1440 + 838 = 2278 of the run.
  const int restartAt = kRestartDay * 24 * 60 + kRestartMinute;
  const int mainsOff = kMainsDay * 24 * 60 + kMainsOffMinute, mainsOn = kMainsDay * 24 * 60 + kMainsOnMinute;
  const int heatFrom = kHeatDay * 24 * 60 + kHeatFromMinute;

  struct AlarmState {
    int temp = 0, hum = 0;  // -1 below, 0 inside, 1 above the limits
    bool power = true;
  };
  std::vector<AlarmState> alarmState(std::size(kPlans));
  std::vector<SiteState> site(std::size(kPlans));

  RecordLog log;
  int slot = 0, number = 1, alarmNumber = 1;
  bool restarted = false;
  int gsm = 23;
  for (const Reading& r : readings) {
    const int m = r.minuteOfRun;
    // Readings in [2278, 2291) are lost, such as terminal 1 at 2280, 2285 and 2290.
    if (m >= restartAt && m < restartAt + kRestartDownMinutes) continue;
    if (m >= restartAt && !restarted) {
      restarted = true;
      // Rounds up to the next block boundary; for example, slot 1203 becomes 1208. The skipped
      // slots are filled with 0xFF by the resize below.
      slot = (slot + kSlotsPerBlock - 1) / kSlotsPerBlock * kSlotsPerBlock;
    }
    // Slots only increase, so once the grid is full nothing later can fit.
    if (slot >= kHistorySlots) break;

    // This plan's index selects its per-terminal alarm and site state.
    const size_t k = size_t(r.plan - kPlans);
    const Plan& p = *r.plan;
    // A random walk of -1, 0 or +1, kept within 14..31. It is drawn for every kept reading.
    gsm = std::clamp(gsm + rng.between(-1, 1), 14, 31);
    const double noise = rng.unit() - 0.5;
    // Numbers count every kept reading, so history numbers have no gap across the restart even
    // where slots do.
    RecordSlot v{number++, p.terminal, r.time, uint8_t(gsm), p.battery, true, p.volts, 0, 0};
    switch (p.site) {
      case Site::ColdRoom: {
        double& ex = site[k].excursion;
        // With a 4% chance per reading, a door opening adds 40–120 tenths on top of the decayed
        // excursion.
        ex *= 0.45;
        if (rng.unit() < 0.04) ex += rng.between(40, 120);
        // The first 10 minutes of run hours 2, 10, 18, 26 and so on add 3.5 degrees.
        const bool defrost = (m / 60) % 8 == 2 && m % 60 < 10;
        v.temperature = tenths(-182 + ex + 10 * noise + (defrost ? 35 : 0));
        // Humidity is capped at 99.0%.
        v.humidity = tenths(std::min(990.0, 700 + 1.2 * ex + 30 * noise));
        break;
      }
      case Site::Office: {
        double heat = 0;
        // A half-sine bump from 13:00 of the last run day that peaks at 11.0 degrees after 105
        // minutes.
        if (m >= heatFrom && m < heatFrom + kHeatMinutes)
          heat = 110 * std::sin(std::numbers::pi * (m - heatFrom) / kHeatMinutes);
        v.temperature = tenths(215 + 30 * daily(m, 15) + heat + 8 * noise);
        v.humidity = tenths(450 + 40 * daily(m, 5) + heat / 2 + 20 * noise);
        // The mains gap is minutes 3425 to 3461, so terminal 2 reports unpowered at 3432, 3442 and
        // 3452. Its battery reads 39, 39 and 38 (one tenth less per 20 minutes off), and its
        // voltage reads 2 tenths low.
        if (p.terminal == kMainsTerminal && m >= mainsOff && m < mainsOn) {
          v.power = false;
          v.batteryTenths = uint8_t(p.battery - 1 - (m - mainsOff) / 20);
          v.terminalVoltTenths = uint8_t(p.volts - 2);
        }
        break;
      }
      case Site::Warehouse:
        v.temperature = tenths(80 + 45 * daily(m, 14) + 12 * noise);
        v.humidity = tenths(620 + 50 * noise);
        break;
    }
    // Drawn after the site code, so the 20% flicker of one tenth also applies to the mains-off
    // voltage.
    v.terminalVoltTenths = uint8_t(v.terminalVoltTenths + (rng.unit() < 0.2 ? 1 : 0));
    // Normally this does nothing, because history already ends at this slot. After the restart's
    // round-up it pads the skipped slots with erased bytes.
    log.history.resize(qsizetype(slot) * kRecordSlotSize, char(0xFF));
    log.history += encodeSlot(v);
    ++slot;

    // Alarms: a reading that leaves or re-enters its limits, or a change of mains power.
    const auto lim =
        std::find_if(limits.begin(), limits.end(), [&](const AlarmLimits& l) { return l.terminal == p.terminal; });
    // Only the first limits entry for the terminal counts. A terminal with no entry raises only
    // power alarms.
    AlarmState& st = alarmState[k];
    // Power state starts true, so only a loss or return of mains raises here.
    bool raise = v.power != st.power;
    st.power = v.power;
    if (lim != limits.end()) {
      // Strict comparisons: a value equal to a limit counts as inside.
      const int temp = v.temperature > lim->tempHigh ? 1 : v.temperature < lim->tempLow ? -1 : 0;
      const int hum = v.humidity > lim->humHigh ? 1 : v.humidity < lim->humLow ? -1 : 0;
      // Entering a band, or jumping from above to below, always raises. Returning inside raises
      // only with the recovery flag. Bands start at 0, so a first reading already outside raises.
      if (temp != st.temp) raise |= temp != 0 || lim->recoverTemp;
      if (hum != st.hum) raise |= hum != 0 || lim->recoverHum;
      st.temp = temp;
      st.hum = hum;
    }
    if (raise) {
      // The alarm copies the reading but takes its own numbering, starting at 1.
      RecordSlot a = v;
      a.number = alarmNumber++;
      log.alarms += encodeSlot(a);
    }
  }
  return log;
}

}  // namespace gx::sim

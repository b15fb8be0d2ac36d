#pragma once
// How the simulated terminals' current values move with time: each channel
// swings in a slow triangle around the value it started from, its period and
// size depending on the terminal, so repeated reads differ and every run
// gives the same values at the same moment.
#include <cstdint>

namespace gx::sim {

// The offset in tenths of a terminal's (1..100) channel (0 temperature,
// 1 humidity) after elapsedMs of device time: 0 at the start, within
// +-kTemperatureSwing or +-kHumiditySwing.
inline constexpr int kTemperatureSwing = 25;
inline constexpr int kHumiditySwing = 40;
[[nodiscard]] int driftTenths(int terminal, int channel, int64_t elapsedMs);

// A start value moved by its drift; humidity stays within 0 to 100.0 %.
[[nodiscard]] int16_t driftedValue(int16_t start, int terminal, int channel, int64_t elapsedMs);

}  // namespace gx::sim

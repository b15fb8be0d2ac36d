#include "sim/valuedrift.h"

#include <algorithm>

namespace gx::sim {

int driftTenths(int terminal, int channel, int64_t elapsedMs) {
  // Four to eight minutes a swing; humidity a minute slower than temperature.
  const int64_t periodS = 240 + 30 * (terminal % 7) + 60 * channel;
  const int64_t amplitude = channel == 0 ? kTemperatureSwing : kHumiditySwing;
  const int64_t s = (std::max<int64_t>(elapsedMs, 0) / 1000) % periodS;
  // Triangle: up to +amplitude at a quarter, down to -amplitude at three quarters, back to 0.
  const int64_t x = 4 * amplitude * s;  // in units of amplitude / periodS
  int64_t v;
  if (4 * s < periodS)
    v = x / periodS;
  else if (4 * s < 3 * periodS)
    v = 2 * amplitude - x / periodS;
  else
    v = x / periodS - 4 * amplitude;
  return int(v);
}

int16_t driftedValue(int16_t start, int terminal, int channel, int64_t elapsedMs) {
  int v = start + driftTenths(terminal, channel, elapsedMs);
  if (channel == 1) v = std::clamp(v, 0, 1000);
  return int16_t(std::clamp(v, -32768, 32767));
}

}  // namespace gx::sim

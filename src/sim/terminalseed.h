#pragma once
// The terminal configurations a fresh simulated gateway holds besides its two
// demonstration terminals: a cold store's KX-TH sensors with names, limits
// and SMS texts (some in Chinese), one record stored from an empty page, a few
// KX-RS serial settings, and empty numbers in between. The same on every run.
#include <cstdint>
#include <span>

namespace gx::sim {

class Gateway;

// Where the seed puts what, for tests and for whoever reads the scenarios.
struct SeededSerial {
  int number;
  uint8_t setting;
};
[[nodiscard]] std::span<const int> SeededThNumbers();
[[nodiscard]] std::span<const SeededSerial> SeededSerialSettings();

// Writes the records into the gateway's terminal areas; a number whose
// record (or setting) is already there keeps it.
void SeedTerminals(Gateway& gateway);

}  // namespace gx::sim

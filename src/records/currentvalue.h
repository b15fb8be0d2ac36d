#pragma once
// The terminals' current values: the gateway keeps the latest temperature
// and humidity each of its 100 terminals reported. Two 0x86 requests fetch
// the 400-byte table (128 registers per request); the pairs go into the two
// current-value columns of the terminal list, record i for terminal i + 1.
#include <array>
#include <cstdint>

#include "engine/commands.h"

namespace gx {

class treg_currentvalue : public tctncmdhc {
 public:
  static constexpr int kTerminals = 100;
  static constexpr int kTableSize = kTerminals * 4;  // temperature, humidity: signed LE tenths
  static constexpr int kFirstPart = 256;             // table bytes in the first answer
  static constexpr int kSecondPart = kTableSize - kFirstPart;

  explicit treg_currentvalue(CommForm& form);

  void OnTimeout() override;
  void OnAnswer() override;
  void OnA0Response() override {}
  void FillRequest() override;
  void Finish() override;

  // Command 0x86 with 128 request bytes (all 0xFF).
  void SetCurrentValueRequest();
  // RzButton16: the monitor guard, then both requests with the buttons locked.
  void ReadCurrentValues();

  // The table as the last read left it (zeros before the first read).
  [[nodiscard]] const std::array<uint8_t, kTableSize>& table() const { return table_; }

 private:
  // Keeps this step's part of the table; after the last step, shows the
  // values when every part of this read arrived.
  void StoreCurrentValues();
  void ShowCurrentValues();

  std::array<uint8_t, kTableSize> table_{};
  // The parts of the current read that arrived usable. A part that did not
  // keeps the previous read's bytes, which must not be shown as current: the
  // values are shown only when both arrived.
  std::array<bool, 2> arrived_{};
};

}  // namespace gx

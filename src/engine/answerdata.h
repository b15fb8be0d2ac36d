#pragma once
// The data bytes of a handled answer, as many as its own length field
// announces and no more. The response copy keeps what earlier answers left
// beyond that, so every decoder reads through this and nothing else.
#include <algorithm>
#include <cstdint>
#include <span>

#include "base/bytes.h"
#include "link/frame.h"

namespace gx {

class AnswerData {
 public:
  // copy: the 1-based response copy; received: how many of its bytes the answer filled.
  AnswerData(const Bytes300& copy, int received) : copy_(copy) {
    if (received < kFrameOverhead || copy.at(1) != kFrameStart) return;
    const int announced = dataLength(copy.data());
    // A length field that claims more than arrived reaches no further than the
    // bytes before the check byte.
    size_ = std::clamp(std::min(announced, received - kFrameOverhead), 0, kBufferSize - kFrameOverhead);
  }

  // Number of data bytes the answer carries.
  [[nodiscard]] int size() const { return size_; }
  [[nodiscard]] bool holds(int k) const { return k >= 1 && k <= size_; }
  // Data byte k (1-based); 0xFF ("not set") for a byte the answer does not carry.
  [[nodiscard]] uint8_t at(int k) const { return holds(k) ? copy_.at(8 + k) : uint8_t(0xFF); }
  // Positions 1 to 8 + size() of the copy, for readers that count data byte 1 as cursor 8.
  [[nodiscard]] std::span<const uint8_t> throughData() const {
    return {copy_.data(), size_t(size_ > 0 ? 8 + size_ : 0)};
  }

 private:
  const Bytes300& copy_;
  int size_ = 0;
};

}  // namespace gx

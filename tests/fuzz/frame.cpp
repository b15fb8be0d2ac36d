// The frame checks on arbitrary bytes, and frames built from arbitrary parts.
#include "link/frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// A broken promise of the frame arithmetic: stop, so the fuzzer keeps the input.
void require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gx;
  const int n = int(std::min<size_t>(size, 1 << 16));
  const bool ok = frameCheckOk(data, n);
  if (ok) {
    // A valid frame holds its whole length and its check byte.
    require(data[0] == kFrameStart && n >= kFrameOverhead && dataLength(data) + kFrameOverhead <= n);
    require(checkByteMatches(data));
  }
  const QByteArray bytes(reinterpret_cast<const char*>(data), n);
  (void)hexText(bytes);
  require(frameCheckOk(bytes) == ok);

  // The same bytes as command, address and data build a frame that checks.
  if (n >= 5) {
    const QByteArray payload = bytes.mid(5, kRequestDataSize);
    const QByteArray f = buildFrame(data[0], addressOf(data + 1), payload);
    require(frameCheckOk(f) && f.size() == payload.size() + kFrameOverhead);
    require(f[1] == char(data[0]) && frameAddress(f) == addressOf(data + 1) && dataLength(f) == payload.size());
    require(f.mid(8, payload.size()) == payload);
    // Any one header or data byte changed breaks the check; refreshCheck mends it.
    QByteArray g = f;
    const int at = 1 + data[0] % (g.size() - 2);
    if (at != 6 && at != 7) {  // a changed length moves the check byte instead
      g[at] = char(g[at] ^ 0x5A);
      require(!frameCheckOk(g));
      refreshCheck(g);
      require(frameCheckOk(g));
    }

    RequestFrame rq;
    rq.command = data[0];
    rq.setAddress(addressOf(data + 1));
    require(rq.addressValue() == addressOf(data + 1));
    rq.clearData();
    rq.setLength(int(payload.size()));
    for (int k = 1; k <= payload.size(); ++k) rq.dataAt(k) = uint8_t(payload[k - 1]);
    require(rq.build() == f);
  }
  QByteArray mended = bytes;
  refreshCheck(mended);
  require(n < 2 || mended.size() == n);
  return 0;
}

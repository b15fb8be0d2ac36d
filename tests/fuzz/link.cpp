// The receive assembler and the dispatch to the command objects, fed an
// arbitrary byte stream with arbitrary pauses between bytes.
//
// Input: the first byte picks a transaction to start (or none). Then every
// byte arrives on the line one wire-time apart, except the escape 0xFD X:
// X = 0 is a literal 0xFD, X with bit 7 starts transaction X & 0x7F, and any
// other X lets X * 20 ms pass (up to past the response time-out).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzzrig.h"
#include "link/recclass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gx;
  fuzz::Input in(data, size);
  fuzz::EngineRig r;
  if (in.byte() & 1) r.captions.setLang(Lang::Chinese);
  fuzz::startTransaction(r.form, in.byte());
  while (!in.empty()) {
    uint8_t b = in.byte();
    if (b == 0xFD) {
      const uint8_t x = in.byte();
      if (x & 0x80) {
        fuzz::startTransaction(r.form, x & 0x7F);
        continue;
      }
      if (x != 0) {
        r.clock.advanceMs(int64_t(x) * 20);
        continue;
      }
    }
    r.line.inject(QByteArray(1, char(b)));
    if (r.form.recclass->length() > kBufferSize) std::abort();  // the buffer holds what it has room for
    r.clock.advanceUs(87);
    r.line.written.clear();
  }
  // Let every time-out, retry and flush run out: by then nothing that
  // arrived is left waiting in the buffer.
  for (int i = 0; i < 20; ++i) r.clock.advanceMs(1000);
  if (r.form.recclass->length() != 0) std::abort();
  return 0;
}

// The record decoders behind the reading transactions: history and alarm
// blocks, current values, second-generation terminal records and
// first-generation register blocks, each reached the way a read reaches it.
// The device answers every request with a well-formed frame of the
// request's command and address whose data comes from the input, so the
// decoders see arbitrary contents rather than frames the checks throw away.
//
// Input: a language bit and a transaction, then for every request one
// control byte: 0xFE no answer (a time-out), 0xFD a frame of another
// command, 0xFF 256 data bytes, any other value that many data bytes; the
// data bytes follow it.
#include <cstddef>
#include <cstdint>

#include "fuzzrig.h"
#include "link/frame.h"
#include "records/recordslot.h"
#include "terminals/kx2.h"
#include "terminals/singleregister.h"

namespace {

// The decoders called directly on the rest of the input.
void decodeDirectly(gx::fuzz::Input& in, const gx::Captions& captions) {
  using namespace gx;
  const QByteArray block = in.bytes(records::kBlockSize);
  for (int k = 0; k < records::kSlotsPerBlock; ++k)
    (void)records::DecodeSlot(reinterpret_cast<const uint8_t*>(block.constData()) + k * records::kSlotSize);

  fuzz::Fields fields;
  kx2::Record th{};
  const QByteArray thBytes = in.bytes(kx2::kRecordSize);
  std::copy(thBytes.begin(), thBytes.end(), th.begin());
  kx2::ShowRecordOnPage(fields, th);
  kx2::ShowRecordInList(fields, in.byte() % kx2::kLastTerminal, th);
  kx2::ShowSerialSetting(fields, in.byte());

  firstgen::Record fg{};
  const QByteArray fgBytes = in.bytes(firstgen::kRecordSize);
  std::copy(fgBytes.begin(), fgBytes.end(), fg.begin());
  for (int type = -1; type <= firstgen::kTypeCount; ++type)
    for (int c = 1; c <= firstgen::ChannelCount(type); ++c) (void)firstgen::UnpackChannel(fg, type, c, captions);
  (void)firstgen::TypeOfCode(fg[firstgen::kTypeAt]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gx;
  fuzz::Input in(data, size);
  const Lang lang = in.byte() & 1 ? Lang::Chinese : Lang::English;
  const uint8_t which = in.byte();
  if (which & 0x80) {
    Captions captions;
    captions.setLang(lang);
    decodeDirectly(in, captions);
    return 0;
  }
  fuzz::EngineRig r;
  r.captions.setLang(lang);
  fuzz::startTransaction(r.form, which);
  int quiet = 0;
  while (!in.empty() && quiet < 30) {
    if (r.line.written.empty()) {
      r.clock.advanceMs(500);
      ++quiet;
      continue;
    }
    quiet = 0;
    const QByteArray request = r.line.written.front();
    r.line.written.pop_front();
    if (request.size() < kFrameOverhead || uint8_t(request[0]) != kFrameStart) continue;  // text lines
    const uint8_t control = in.byte();
    if (control == 0xFE) {
      r.clock.advanceMs(2500);
      continue;
    }
    const uint8_t command = control == 0xFD ? uint8_t(request[1] ^ 0x80) : uint8_t(request[1]);
    const int length = control >= 0xFD ? 256 : control;
    r.line.inject(buildFrame(command, frameAddress(request), in.bytes(size_t(length))));
    r.clock.advanceMs(20);
  }
  for (int i = 0; i < 20; ++i) r.clock.advanceMs(1000);
  return 0;
}

// The parameter image spread over the pages from arbitrary 1132 bytes, and
// gathered back from what the pages then show.
#include "params/image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "codec/codec.h"
#include "fuzzrig.h"
#include "params/homepage.h"

namespace {

// Shows the image on fresh pages as a completed read does and gathers it
// back into a copy; false when a shown value cannot be gathered.
bool roundTrip(const gx::params::ParameterImage& in, gx::params::ParameterImage& out, gx::Lang lang) {
  gx::fuzz::Fields fields;
  gx::fuzz::Dialogs dialogs;
  gx::ResetForRead(fields);
  in.SpreadOverFields(fields, dialogs);
  out = in;
  try {
    out.FillFromFields(fields, dialogs, lang);
  } catch (const gx::params::ConversionError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gx;
  fuzz::Input in(data, size);
  const Lang lang = in.byte() & 1 ? Lang::Chinese : Lang::English;
  params::ParameterImage image;
  const QByteArray bytes = in.bytes(params::kImageSize, 0);
  std::copy(bytes.begin(), bytes.end(), image.bytes.begin());

  params::ParameterImage once, twice;
  if (!roundTrip(image, once, lang)) return 0;
  // What the pages showed and gave back shows and gives back the same again.
  if (!roundTrip(once, twice, lang)) {
    std::fprintf(stderr, "the pages' own values could not be gathered a second time\n");
    std::abort();
  }
  if (twice.bytes != once.bytes) {
    for (int i = 0; i < params::kImageSize; ++i)
      if (once.bytes[size_t(i)] != twice.bytes[size_t(i)])
        std::fprintf(stderr, "offset %d: %02X then %02X (read %02X)\n", i, once.bytes[size_t(i)],
                     twice.bytes[size_t(i)], image.bytes[size_t(i)]);
    std::abort();
  }
  return 0;
}

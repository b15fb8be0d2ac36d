// The gateway profile reader on arbitrary files: parse, judge the settings
// element, apply it to reset pages, and write what the pages then hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzzrig.h"
#include "params/homepage.h"
#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gx;
  if (size > size_t(xml::kMaxDocumentBytes)) return 0;  // refused unread
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  xml::ParseError err;
  const std::optional<xml::Document> doc = xml::parse(bytes, &err);
  if (!doc) {
    if (err.line < 0) std::abort();
    return 0;
  }
  // What the writer writes, the reader reads back.
  const QByteArray written = xml::write(*doc);
  const std::optional<xml::Document> back = xml::parse(written);
  if (!back || xml::write(*back) != written) std::abort();

  const xml::Element* settings = doc->root.firstChild();
  if (!settings) return 0;
  if (profiles::IdentifySettings(*settings) != profiles::SettingsKind::Gateway) return 0;
  fuzz::Fields fields;
  ResetParameterFields(fields);
  const bool whole = !profiles::ApplyGatewayProfile(*settings, fields);
  const QByteArray saved = xml::write(profiles::BuildGatewayProfile(fields));
  if (!whole) return 0;
  // A profile that loaded whole, saved again, loads whole and saves the same.
  const std::optional<xml::Document> again = xml::parse(saved, &err);
  if (!again || !again->root.firstChild()) {
    std::fprintf(stderr, "the saved profile does not parse: line %d: %s\n", err.line, qPrintable(err.reason));
    std::abort();
  }
  fuzz::Fields reloaded;
  ResetParameterFields(reloaded);
  if (const auto e = profiles::ApplyGatewayProfile(*again->root.firstChild(), reloaded)) {
    std::fprintf(stderr, "the saved profile stops at %s (line %d): %s\n", qPrintable(e->key), e->line,
                 qPrintable(e->reason));
    std::abort();
  }
  const QByteArray resaved = xml::write(profiles::BuildGatewayProfile(reloaded));
  fuzz::AbortIfResavedDiffers(saved, resaved);
  return 0;
}

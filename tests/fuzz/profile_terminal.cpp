// The terminal profile reader on arbitrary files: parse, check, and apply
// only what the check passed, then write what the page then holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzzrig.h"
#include "profiles/terminalprofile.h"
#include "profiles/xmldoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gx;
  if (size > size_t(xml::kMaxDocumentBytes)) return 0;  // refused unread
  const std::optional<xml::Document> doc = xml::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!doc) return 0;
  const xml::Element* settings = doc->root.firstChild();
  if (!settings || !profiles::IsTerminalSettings(*settings)) return 0;
  if (profiles::CheckTerminalProfile(*settings)) return 0;
  fuzz::Fields fields;
  profiles::ApplyTerminalProfile(*settings, fields);
  // A checked profile puts a terminal number 1 to 100 on the page.
  const int index = fields.index(QString::fromLatin1(profiles::kTerminalNumberList));
  if (index < 0 || index > 99) std::abort();
  (void)xml::write(profiles::BuildTerminalProfile(fields));
  return 0;
}

// The terminal profile reader on arbitrary files: parse, check, and apply
// only what the check passed, then write what the page then holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  const QByteArray saved = xml::write(profiles::BuildTerminalProfile(fields));
  // What the page saves, it loads again and saves the same.
  const std::optional<xml::Document> again = xml::parse(saved);
  if (!again || !again->root.firstChild() || !profiles::IsTerminalSettings(*again->root.firstChild()) ||
      profiles::CheckTerminalProfile(*again->root.firstChild())) {
    std::fprintf(stderr, "the saved terminal profile is refused\n");
    std::abort();
  }
  fuzz::Fields reloaded;
  profiles::ApplyTerminalProfile(*again->root.firstChild(), reloaded);
  const QByteArray resaved = xml::write(profiles::BuildTerminalProfile(reloaded));
  fuzz::AbortIfResavedDiffers(saved, resaved);
  return 0;
}

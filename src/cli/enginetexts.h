#pragma once
// Texts that the window shows in one language whatever the caption language
// (the device tool's own words: "password error", the status panes' codes),
// given in the run's language on the command line, where they become the
// message a person reads.
#include <QString>

#include "base/captionset.h"

namespace gx::cli {

// The text with every such message or phrase in lang; other text unchanged.
[[nodiscard]] QString EngineText(const QString& text, Lang lang);

}  // namespace gx::cli

#pragma once
// What a person knows each control by, read from the window tables alone:
// its caption (or the label beside it, with the column's heading for a box
// or combo in a grid of controls), its page and a combo's items, in either
// language. Needs no widget: the command line links it without the window.
#include "params/safewrite.h"

namespace gx::ui {

[[nodiscard]] const params::FieldLabels& windowFieldLabels();

}  // namespace gx::ui

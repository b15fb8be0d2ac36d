#pragma once
// The values the window set-up gives its fields and grid cells, written
// through FieldAccess so that the window and the widget-free field store of
// the command line start from the same state.
#include <functional>

#include "base/captionset.h"

namespace gx {
class FieldAccess;
}

namespace gx::ui {

// Runs a write once the named control exists. The window makes its pages on
// first use and defers; a store that holds every control runs it at once.
using WhenMade = std::function<void(const char* name, std::function<void()> write)>;

// Grid rows and pre-filled cells, and the field defaults that go with them.
void SetUpFieldValues(FieldAccess& fields, const Captions& captions, const WhenMade& whenMade);
// The fixed cells that follow the language: channel names and register names.
void CaptionFieldValues(FieldAccess& fields, const Captions& captions);
// The register name grid in the language in force: "Register1" … "Register400".
void FillRegisterNames(FieldAccess& fields, const Captions& captions);

}  // namespace gx::ui

// The KX-TH and KX-RS buttons of the add-terminal page, and the read of all
// terminals with its Stop on the terminal management page.
#include "engine/commform.h"
#include "terminals/kx2.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

constexpr CommandButton kTerminalButtons[] = {
    {"RzButton12", [](CommForm& c) { ReadKxTh(c); }},
    {"RzButton11", [](CommForm& c) { WriteKxTh(c); }},
    {"RzButton20", [](CommForm& c) { ReadKxRs(c); }},
    {"RzButton21", [](CommForm& c) { WriteKxRs(c); }},
    {"RzButton17", [](CommForm& c) { ReadAllTerminalsOf(c); }},
    {"RzButton19", [](CommForm& c) { StopReadingTerminals(c); }},
};

}  // namespace

void wireTerminalCommands(TForm1& form, CommForm& comm) { wireButtons(form, comm, kTerminalButtons); }

}  // namespace gx::ui

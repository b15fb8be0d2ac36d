#include <memory>

#include "engine/commform.h"
#include "params/homepage.h"
#include "profiles/profilecommands.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

void wireProfileCommands(TForm1& form, CommForm& comm) {
  Clock& clock = comm.clock;
  // One instance for the run, kept alive by the two connections.
  auto xmlc = std::make_shared<txmlc>(
      comm.fields, comm.dialogs, comm.captions, [&clock] { return clock.now(); },
      [](FieldAccess& fields) { ResetParameterFields(fields); });

  onClick(form, "Button5", [xmlc] { xmlc->SaveGatewayProfile(); });
  onClick(form, "Button6", [xmlc] { xmlc->LoadGatewayProfile(); });
  // The hidden register page's save and load buttons run the same two commands.
  for (const char* save : {"RzButton13", "RzButton5"}) onClick(form, save, [xmlc] { xmlc->SaveTerminalProfile(); });
  for (const char* load : {"RzButton14", "RzButton6"}) onClick(form, load, [xmlc] { xmlc->LoadTerminalProfile(); });
}

}  // namespace gx::ui

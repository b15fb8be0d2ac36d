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
  onClick(form, "RzButton13", [xmlc] { xmlc->SaveTerminalProfile(); });
  onClick(form, "RzButton14", [xmlc] { xmlc->LoadTerminalProfile(); });
}

}  // namespace gx::ui

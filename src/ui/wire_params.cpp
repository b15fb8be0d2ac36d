// Reading and writing the gateway parameters from the toolbar.

#include "engine/commform.h"
#include "params/homepage.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

void wireParameterCommands(TForm1& form, CommForm& comm) {
  CommForm* c = &comm;
  onClick(form, "Button9", [c] { ReadGatewaySettings(*c); });
  onClick(form, "Button7", [c] { WriteGatewaySettings(*c); });
}

}  // namespace gx::ui

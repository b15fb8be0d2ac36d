// Reading and writing the gateway parameters from the toolbar, and the
// settings of the safe write.
#include "engine/commform.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

void wireParameterCommands(TForm1& form, CommForm& comm, params::SafeWriter& writer, UserPrefs& prefs) {
  CommForm* c = &comm;
  params::SafeWriter* w = &writer;
  UserPrefs* p = &prefs;
  onClick(form, "Button9", [c] { ReadGatewaySettings(*c); });
  // The steps are read at each write: the settings dialog may have changed them.
  onClick(form, "Button7", [w, p, c] {
    if (w->running()) return;
    // With the log on, the gateway is asked who it is first; the write is recorded under that name.
    c->IdentifyThen([w, p, c](const GatewayIdentity& id) {
      w->steps = params::LoadSafeWriteSteps(*p);
      w->recorder = c->recorder;
      w->identity = id;
      w->port = c->portName();
      w->Start();
    });
  });
  onClick(form, "btnSafeWrite", [c, p] {
    const params::SafeWriteSteps now = params::LoadSafeWriteSteps(*p);
    const Lang lang = c->captions.lang();
    const std::optional<QList<bool>> chosen = c->dialogs.askChecks(
        params::SafeWriteSettingsTitle(lang), params::SafeWriteStepCaptions(lang), {now.diff, now.backup, now.verify});
    if (chosen && chosen->size() == 3) params::SaveSafeWriteSteps(*p, {chosen->at(0), chosen->at(1), chosen->at(2)});
  });
}

}  // namespace gx::ui

// Reading and writing the gateway parameters from the toolbar, and the
// settings of the safe write.
#include <QSettings>

#include "engine/commform.h"
#include "params/homepage.h"
#include "params/safewrite.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

void wireParameterCommands(TForm1& form, CommForm& comm, params::SafeWriter& writer) {
  CommForm* c = &comm;
  params::SafeWriter* w = &writer;
  onClick(form, "Button9", [c] { ReadGatewaySettings(*c); });
  // The steps are read at each write: the settings dialog may have changed them.
  onClick(form, "Button7", [w] {
    w->steps = params::LoadSafeWriteSteps(QSettings());
    w->Start();
  });
  onClick(form, "btnSafeWrite", [c] {
    QSettings settings;
    const params::SafeWriteSteps now = params::LoadSafeWriteSteps(settings);
    const Lang lang = c->captions.lang();
    const std::optional<QList<bool>> chosen = c->dialogs.askChecks(
        params::SafeWriteSettingsTitle(lang), params::SafeWriteStepCaptions(lang), {now.diff, now.backup, now.verify});
    if (chosen && chosen->size() == 3)
      params::SaveSafeWriteSteps(settings, {chosen->at(0), chosen->at(1), chosen->at(2)});
  });
}

}  // namespace gx::ui

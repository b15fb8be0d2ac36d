#pragma once
// Connects the window's controls to what they do, one area per file. The
// main program, the scenario driver and the tests get the same wiring.
#include <QStringList>

namespace gx {
class TForm1;
class CommForm;
}  // namespace gx

namespace gx::ui {

// Field behaviours that need no device: enabling, select-all, key filters.
void wireFieldBehaviours(TForm1& form);
// Toolbar and basic-settings device commands, relays, the debug monitor.
void wireDeviceCommands(TForm1& form, CommForm& comm);
// Reading and writing the gateway parameters.
void wireParameterCommands(TForm1& form, CommForm& comm);
// Saving and loading gateway profiles.
void wireProfileCommands(TForm1& form, CommForm& comm);
// The history and alarm pages: read, stop, clear the view, erase the gateway's records.
void wireRecordCommands(TForm1& form, CommForm& comm);

// The controls each area wires by name.
[[nodiscard]] QStringList FieldBehaviourNames();
[[nodiscard]] QStringList DeviceCommandNames();

}  // namespace gx::ui

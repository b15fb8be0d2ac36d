#pragma once
// Connects the window's controls to what they do, one area per file. The
// main program, the scenario driver and the tests get the same wiring.
#include <QStringList>
#include <functional>
#include <span>

namespace gx {
class TForm1;
class CommForm;
class Captions;
class UserPrefs;
class HeldDialogs;
namespace params {
class SafeWriter;
}
namespace gatelog {
class GatewayLog;
}
}  // namespace gx

namespace gx::ui {

class HistoryChart;

// A button and what a click on it does.
struct CommandButton {
  const char* name;
  void (*action)(CommForm&);
};
// Connects a click on the named button when its page is made: wiring makes no page.
void onClick(TForm1& form, const char* name, std::function<void()> action);
// The same for each button of a table.
void wireButtons(TForm1& form, CommForm& comm, std::span<const CommandButton> buttons);

// Field behaviours that need no device: enabling, select-all, key filters.
void wireFieldBehaviours(TForm1& form);
// Toolbar and basic-settings device commands, relays, the debug monitor.
void wireDeviceCommands(TForm1& form, CommForm& comm);
// Reading and writing the gateway parameters; the write runs the safe
// writer's steps as its settings (btnSafeWrite) leave them.
void wireParameterCommands(TForm1& form, CommForm& comm, params::SafeWriter& writer, UserPrefs& prefs);
// Saving and loading gateway profiles.
void wireProfileCommands(TForm1& form, CommForm& comm);
// The history chart behind btnHistoryChart.
void wireHistoryChart(TForm1& form, CommForm& comm);
// Opens the chart over the window, or brings the open one forward read afresh.
HistoryChart* ShowHistoryChart(TForm1& form, const Captions& captions);
// Exporting the record grids as CSV files.
void wireExportCommands(TForm1& form, CommForm& comm);
// The history and alarm pages: read, stop, clear the view, erase the gateway's records.
void wireRecordCommands(TForm1& form, CommForm& comm);
// The terminal list page: current values, clearing, deleting a terminal.
void wireTerminalListCommands(TForm1& form, CommForm& comm);
// The KX-TH and KX-RS buttons of the add-terminal page, read-all and its Stop.
void wireTerminalCommands(TForm1& form, CommForm& comm);

// The hidden first-generation pages: register reads and writes, the slave
// type and serial lists, the channel grid's editing, the terminal list.
void wireFirstGenCommands(TForm1& form, CommForm& comm);

// The traffic monitor page: its model over the engine's traffic log, filters, pause, clear, CSV export.
void wireTrafficMonitor(TForm1& form, CommForm& comm);
// Where the gateway log page finds the log: called when the page comes forward
// (the first call may open it); null when the log is off.
using GatewayLogSource = std::function<gatelog::GatewayLog*()>;
// The gateway log page: gateways, timeline, differences, export and restore
// (a safe write through writer, with the user's steps and the question always on).
void wireGatewayLogPage(TForm1& form, CommForm& comm, params::SafeWriter& writer, UserPrefs& prefs,
                        GatewayLogSource source);
// The site page: a whole installation read, opened, saved, compared, written
// and reported; its sequences hold the engine's boxes back through held.
void wireSitePage(TForm1& form, CommForm& comm, HeldDialogs& held);
// Qt's own dialog texts (Yes, No, Cancel, file dialogs) follow the window's language.
void wireQtTranslation(TForm1& form, const Captions& captions);
// Shortcuts of the toolbar commands and their tooltips, names for screen
// readers, the port list made afresh when its drop-down opens.
void wireKeyboard(TForm1& form, CommForm& comm);

// The controls each area wires by name.
[[nodiscard]] QStringList FieldBehaviourNames();
[[nodiscard]] QStringList DeviceCommandNames();
// The export buttons and the grid columns the export reads.
[[nodiscard]] QStringList ExportCommandNames();

}  // namespace gx::ui

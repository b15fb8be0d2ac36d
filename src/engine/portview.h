#pragma once
// Shows the port object's state and reports: the port list cbb114, the port
// button btn44, the connection pane rzstspn1, TForm2's edt2 and the error boxes.
#include <QString>
#include <QStringList>
#include <functional>

namespace gx {

class topencom;
class FieldAccess;
class Dialogs;
class Captions;
class UserPrefs;

// The connection pane: "Connect successed" on green or "Not connect" on red,
// in the caption language in force.
void ShowConnectionPane(FieldAccess& fields, const Captions& captions, bool open);

class PortView {
 public:
  // setEdt2 mirrors the state in TForm2's edt2 ("1" open, "0" closed).
  PortView(topencom& port, FieldAccess& fields, Dialogs& dialogs, const Captions& captions,
           std::function<void(const QString&)> setEdt2);

  // Fills cbb114 with the system's ports and selects the first; the last
  // port opened (when remembered) comes first.
  void ListPorts();
  // The same with ports listed elsewhere (in the background after start);
  // a port the box shows by now that is not the one offered first (named on
  // the command line, typed) stays shown.
  void ShowListedPorts(const QStringList& ports);
  // Where the last port opened is remembered; the list shown is put in order again.
  void UsePrefs(UserPrefs* prefs);
  // Lists the ports again (the drop-down is opening), keeping what the box shows.
  void RescanPorts();
  // btn44: opens the port named in cbb114 when closed, closes it when open.
  void TogglePort();
  // The port state in edt2, btn44 and rzstspn1.
  void ShowPortState();
  // Run when the open port is lost: ends what ran on it and says what the
  // user keeps, which the one port-lost message then carries.
  std::function<QString()> endTransfers;

 private:
  topencom& port_;
  FieldAccess& fields_;
  Dialogs& dialogs_;
  const Captions& captions_;
  std::function<void(const QString&)> setEdt2_;
  UserPrefs* prefs_ = nullptr;
  QStringList ports_;    // the system's ports as last listed
  QString programText_;  // what the box was last given to show by this view, not by the user
};

// The prefs key of the last port opened.
inline constexpr const char* kLastPortKey = "port/last";

}  // namespace gx

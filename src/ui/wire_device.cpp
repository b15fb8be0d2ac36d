// Toolbar and basic-settings buttons that talk to the device, the relays
// and the debug monitor's switch and clear buttons.
#include <array>

#include "base/fields.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "engine/devicecommands.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

// Debug switches per pair. The pair the monitor names "Ethernet" has its
// switches on the RS232/485 page, the pair named "RS232" on the Ethernet page.
constexpr CommandButton kDeviceButtons[] = {
    {"Button3", [](CommForm& c) { FactoryReset(c); }},
    {"Button4", [](CommForm& c) { RebootDevice(c); }},
    {"RzButton2", [](CommForm& c) { ReadDeviceTime(c); }},
    {"RzButton4", [](CommForm& c) { SetDeviceTime(c); }},
    {"btn48", [](CommForm& c) { ReadDeviceInfo(c); }},
    {"RzButton1", [](CommForm& c) { ChangePassword(c); }},
    {"btn4", [](CommForm& c) { ReadIoStatus(c); }},
    {"btn1", [](CommForm& c) { SwitchRelay(c, 1, true); }},
    {"btn5", [](CommForm& c) { SwitchRelay(c, 1, false); }},
    {"btn2", [](CommForm& c) { SwitchRelay(c, 2, true); }},
    {"btn6", [](CommForm& c) { SwitchRelay(c, 2, false); }},
    {"btn3", [](CommForm& c) { SendRelayState(c); }},
    {"btn28", [](CommForm& c) { c.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, true); }},
    {"btn29", [](CommForm& c) { c.command<Slot::debugcmd>()->Switch(tdebugcmd::kGprs, false); }},
    {"btn11", [](CommForm& c) { c.command<Slot::debugcmd>()->Switch(tdebugcmd::kEthernet, true); }},
    {"btn12", [](CommForm& c) { c.command<Slot::debugcmd>()->Switch(tdebugcmd::kEthernet, false); }},
    {"btn15", [](CommForm& c) { c.command<Slot::debugcmd>()->Switch(tdebugcmd::kRs232, true); }},
    {"btn16", [](CommForm& c) { c.command<Slot::debugcmd>()->Switch(tdebugcmd::kRs232, false); }},
};

// Clear buttons of the debug lists. Each of the two page buttons empties the
// lists of the other page's pair, as the gateway's channel names put them.
struct ClearButton {
  const char* name;
  std::array<const char*, 3> lists;  // nullptr past the last
};
constexpr ClearButton kClearButtons[] = {
    {"btn14", {"lst1", "lst2", "lst8"}},
    {"RzButton9", {"lst3", "lst4"}},
    {"RzButton8", {"lst5", "lst6"}},
};

}  // namespace

void wireDeviceCommands(TForm1& form, CommForm& comm) {
  CommForm* c = &comm;
  wireButtons(form, comm, kDeviceButtons);
  for (const ClearButton& b : kClearButtons)
    onClick(form, b.name, [c, lists = b.lists] {
      for (const char* l : lists)
        if (l) c->fields.clearItems(QString::fromLatin1(l));
    });
}

QStringList DeviceCommandNames() {
  QStringList names;
  for (const CommandButton& b : kDeviceButtons) names << QString::fromLatin1(b.name);
  for (const ClearButton& b : kClearButtons) {
    names << QString::fromLatin1(b.name);
    for (const char* l : b.lists)
      if (l) names << QString::fromLatin1(l);
  }
  return names;
}

}  // namespace gx::ui

// The traffic monitor: filters, pause, clear and export over the table of
// every frame and text line that crossed the port.
#include "tables/tables.h"

namespace gx::ui {

namespace {
constexpr const char* kPage = "TabSheetTraffic";
const ControlDef kMonitor[] = {
    Label("lblMonCommand", kPage, 0, {"命令:", "Command:"}),
    {.name = "cbbMonCommand", .kind = Kind::ListCombo, .parent = kPage},
    Label("lblMonDirection", kPage, 0, {"方向:", "Direction:"}),
    {.name = "cbbMonDirection", .kind = Kind::ListCombo, .parent = kPage},
    {.name = "chkMonPause", .kind = Kind::Check, .parent = kPage, .caption = {"暂停", "Pause"}, .inCaptionSet = true},
    {.name = "btnMonClear", .kind = Kind::Button, .parent = kPage, .caption = {"清除", "Clear"}, .inCaptionSet = true},
    {.name = "btnMonExport",
     .kind = Kind::Button,
     .parent = kPage,
     .caption = {"导出CSV", "Export CSV"},
     .inCaptionSet = true},
    {.name = "lblMonCount", .kind = Kind::Label, .parent = kPage},
    {.name = "grdTraffic", .kind = Kind::Grid, .parent = kPage, .line = 1, .span = 8},
};
}  // namespace

std::span<const ControlDef> monitorPageControls() { return kMonitor; }

}  // namespace gx::ui

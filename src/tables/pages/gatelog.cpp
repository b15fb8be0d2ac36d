// The gateway log page: the known gateways, one gateway's timeline, the
// differences between two of its versions, and export and restore of one.
#include "tables/tables.h"

namespace gx::ui {

namespace {
constexpr const char* kPage = "TabSheetGateLog";
const ControlDef kGateLog[] = {
    {.name = "grpLogGateways",
     .kind = Kind::Group,
     .parent = kPage,
     .line = 0,
     .span = 2,
     .caption = {"网关", "Gateways"},
     .inCaptionSet = true},
    Label("lblLogSearch", "grpLogGateways", 0,
          {"搜索 (IMEI, 设备ID, 设备描述):", "Search (IMEI, device ID, description):"}),
    {.name = "edtLogSearch", .kind = Kind::Edit, .parent = "grpLogGateways", .line = 0, .max = 60},
    {.name = "btnLogRefresh",
     .kind = Kind::Button,
     .parent = "grpLogGateways",
     .line = 0,
     .caption = {"刷新", "Refresh"},
     .inCaptionSet = true},
    // What the log holds, or why it cannot be read.
    {.name = "lblLogState", .kind = Kind::Label, .parent = "grpLogGateways", .line = 0},
    {.name = "grdLogGateways", .kind = Kind::Grid, .parent = "grpLogGateways", .line = 1, .span = 4},

    {.name = "grpLogTimeline",
     .kind = Kind::Group,
     .parent = kPage,
     .line = 1,
     .caption = {"记录 (选择一个或两个版本)", "Timeline (select one version, or two to compare)"},
     .inCaptionSet = true},
    {.name = "grdLogTimeline", .kind = Kind::Grid, .parent = "grpLogTimeline", .line = 0, .span = 4},
    {.name = "btnLogDiff",
     .kind = Kind::Button,
     .parent = "grpLogTimeline",
     .line = 1,
     .caption = {"比较两个版本", "Compare the Two"},
     .inCaptionSet = true},
    {.name = "btnLogDiffPages",
     .kind = Kind::Button,
     .parent = "grpLogTimeline",
     .line = 1,
     .caption = {"与当前页面比较", "Compare with the Pages"},
     .inCaptionSet = true},
    {.name = "btnLogExport",
     .kind = Kind::Button,
     .parent = "grpLogTimeline",
     .line = 1,
     .caption = {"导出为配置文件", "Export as Profile"},
     .inCaptionSet = true},
    {.name = "btnLogRestore",
     .kind = Kind::Button,
     .parent = "grpLogTimeline",
     .line = 1,
     .caption = {"恢复此版本", "Restore This Version"},
     .inCaptionSet = true},

    {.name = "grpLogDiff",
     .kind = Kind::Group,
     .parent = kPage,
     .line = 1,
     .caption = {"差异", "Differences"},
     .inCaptionSet = true},
    // Which two versions the table compares, and how many values differ.
    {.name = "lblLogDiff", .kind = Kind::Label, .parent = "grpLogDiff", .line = 0},
    {.name = "grdLogDiff", .kind = Kind::Grid, .parent = "grpLogDiff", .line = 1},
};
}  // namespace

std::span<const ControlDef> gateLogPageControls() { return kGateLog; }

}  // namespace gx::ui

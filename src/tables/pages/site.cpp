// The site page: a whole installation (the gateway and every KX-TH terminal)
// read, opened, saved, compared and written as one, its terminals in one
// editable table.
#include "tables/tables.h"

namespace gx::ui {

namespace {
// This is the name of the pageTable() entry that the three group boxes below take as parent.
constexpr const char* kPage = "TabSheetSite";
// Builds a button inside grpSite on the given line, with its two captions and with inCaptionSet
// set. The six site buttons therefore differ only in name, line and caption.
constexpr ControlDef button(const char* name, uint8_t line, Texts caption) {
  // Designated initialisers must follow ControlDef's member order; members left out take their
  // default values, as in every table entry.
  return {
      .name = name, .kind = Kind::Button, .parent = "grpSite", .line = line, .caption = caption, .inCaptionSet = true};
}
const ControlDef kSite[] = {
    {.name = "grpSite",
     .kind = Kind::Group,
     .parent = kPage,
     .line = 0,
     .caption = {"站点", "Site"},
     .inCaptionSet = true},
    Label("lblSiteName", "grpSite", 0, {"站点名称:", "Site name:"}),
    {.name = "edtSiteName", .kind = Kind::Edit, .parent = "grpSite", .line = 0, .max = 60},
    Label("lblSiteInstaller", "grpSite", 0, {"安装人员:", "Installer:"}),
    {.name = "edtSiteInstaller", .kind = Kind::Edit, .parent = "grpSite", .line = 0, .max = 60},
    Label("lblSiteNotes", "grpSite", 1, {"备注:", "Notes:"}),
    {.name = "edtSiteNotes", .kind = Kind::Edit, .parent = "grpSite", .line = 1, .span = 3, .max = 400},
    // Which gateway the site holds and when it was read.
    {.name = "lblSiteGateway",
     .kind = Kind::Label,
     .parent = "grpSite",
     .line = 2,
     .span = 4,
     .caption = {"尚无站点: 从网关读取或打开站点文件", "No site yet: read one from the gateway or open a site file"},
     .inCaptionSet = true},
    button("btnSiteRead", 3, {"读取站点", "Read Site"}),
    button("btnSiteOpen", 3, {"打开站点文件", "Open Site File"}),
    button("btnSiteSave", 3, {"保存站点文件", "Save Site File"}),
    button("btnSiteCompare", 3, {"与网关比较", "Compare with Gateway"}),
    button("btnSiteWrite", 4, {"写入站点", "Write Site"}),
    button("btnSiteReport", 4, {"调试报告 (PDF)", "Commissioning Report (PDF)"}),
    // What the last operation is doing or how it ended.
    {.name = "lblSiteState", .kind = Kind::Label, .parent = "grpSite", .line = 5, .span = 4},

    {.name = "grpSiteTerminals",
     .kind = Kind::Group,
     .parent = kPage,
     .line = 1,
     .caption = {"KX-TH 终端", "KX-TH Terminals"},
     .inCaptionSet = true},
    {.name = "btnSiteAdd",
     .kind = Kind::Button,
     .parent = "grpSiteTerminals",
     .line = 0,
     .caption = {"添加终端", "Add Terminal"},
     .inCaptionSet = true},
    {.name = "btnSiteRemove",
     .kind = Kind::Button,
     .parent = "grpSiteTerminals",
     .line = 0,
     .caption = {"删除所选终端", "Remove Selected"},
     .inCaptionSet = true},
    {.name = "grdSiteTerminals", .kind = Kind::Grid, .parent = "grpSiteTerminals", .line = 1, .span = 3},

    {.name = "grpSiteChanges",
     .kind = Kind::Group,
     .parent = kPage,
     .line = 2,
     .caption = {"差异 (网关 → 站点)", "Differences (gateway → site)"},
     .inCaptionSet = true},
    {.name = "grdSiteChanges", .kind = Kind::Grid, .parent = "grpSiteChanges", .line = 0},
};
}  // namespace

// Returns a span over kSite, whose static storage keeps it valid; controlTables() lists it last.
std::span<const ControlDef> sitePageControls() { return kSite; }

}  // namespace gx::ui

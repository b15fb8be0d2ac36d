/*
 * Holds the window's top-level tables: every page with its two-language title and three flags, the
 * two navigation groups, the navigation buttons that open pages, and the list of all control
 * tables. Names tie these tables together. A nav button names its group from kNavGroups and its
 * page from kPages, and page controls name a page from kPages as their parent. Each accessor
 * returns a span over static storage, so callers may keep it for the whole run.
 */
#include "tables/tables.h"

namespace gx::ui {

namespace {

// Fields are positional: the name, the titles, then three flags. Only TabSheet6 sets the third
// flag, and it has empty titles. The first flag is false for four pages only, rztbshtTabSheet12,
// TabSheet7, rztbshtTabSheet5 and TabSheet6, none of which has a distinct English title.
const PageDef kPages[] = {
    {"TabSheet1", {"基本信息", "Basic Setting"}, true, true, false},
    {"TabSheet2", {"报警号码设置", "Number Setting"}, true, true, false},
    {"TabSheet3", {"输入输出设置", "DI/DO/DH Setting"}, true, false, false},
    {"TabSheet4", {"定时器设置", "Timer Setting"}, true, true, false},
    {"TabSheet_GPRS1", {"GPRS网络配置", "Cellular Network"}, true, true, false},
    {"TabSheet_Eth", {"网络参数配置", "Ethernet Setting"}, true, true, false},
    {"TabSheet8", {"RS232/485配置", "RS232/485 Setting"}, true, false, false},
    {"rztbsht_slave2", {"增加终端", "Add Slave Setting"}, true, true, false},
    {"TabSheet5", {"管理终端", "Slave Management"}, true, true, false},
    {"TabSheet11", {"历史记录", "Historical Record"}, true, true, false},
    {"rztbshtTabSheet12", {"rztbshtTabSheet12", "rztbshtTabSheet12"}, false, false, false},
    {"rztbsht_alarmRecord", {"报警记录", "Alarm Record"}, true, true, false},
    {"TabSheet7", {"网口参数配置3", "网口参数配置3"}, false, false, false},
    {"TabSheet12", {"寄存器当前值", "Register List"}, true, false, false},
    {"rztbshtTabSheet5", {"rztbshtTabSheet5", "rztbshtTabSheet5"}, false, false, false},
    {"TabSheet6", {"", ""}, false, false, true},
    {"TabSheet10", {"管理终端", "Terminal Device Management"}, true, false, false},
    {"TabSheet9", {"增加终端", "Add Slave Setting"}, true, false, false},
    {"TabSheetTraffic", {"通信监视", "Traffic Monitor"}, true, false, false},
    {"TabSheetGateLog", {"网关日志", "Gateway Log"}, true, false, false},
    {"TabSheetSite", {"站点", "Site"}, true, false, false},
};

// These group names are the ones kNavButtons uses as each button's second field.
const NavGroupDef kNavGroups[] = {
    {"RzGroup1", {"基本信息", "Basic Settings"}},
    {"RzGroup2", {"扩展设置", "Slave Setting"}},
};

// The last field is a flag set only for btn46, btn33, Button1 and Button13. btn47 and Button13
// both open rztbsht_slave2, and no button opens TabSheet9 or TabSheet10.
const NavButtonDef kNavButtons[] = {
    {"Button11", "RzGroup1", {"基本信息", "Basic Setting"}, "TabSheet1", false},
    {"btn27", "RzGroup1", {"报警号码设置", "Number Setting"}, "TabSheet2", false},
    {"btn34", "RzGroup1", {"定时器设置", "Timer Setting"}, "TabSheet4", false},
    {"btn35", "RzGroup1", {"GPRS设置", "Cellular Network"}, "TabSheet_GPRS1", false},
    {"btn36", "RzGroup1", {"网络参数配置", "Ethernet Setting"}, "TabSheet_Eth", false},
    {"btn46", "RzGroup1", {"RS232/485配置", "RS232/485 Setting"}, "TabSheet8", true},
    {"btn33", "RzGroup1", {"输入输出设置", "DI/DO/DH Setting"}, "TabSheet3", true},
    {"btn47", "RzGroup2", {"增加终端", "Add Slave"}, "rztbsht_slave2", false},
    {"btn49", "RzGroup2", {"管理终端", "Slave Management"}, "TabSheet5", false},
    {"btn50", "RzGroup2", {"历史记录", "Historical Record"}, "TabSheet11", false},
    {"btn26", "RzGroup2", {"报警记录", "Alarm Record"}, "rztbsht_alarmRecord", false},
    {"Button1", "RzGroup2", {"寄存器当前值", "Register List"}, "TabSheet12", true},
    {"Button13", "RzGroup2", {"增加终端", "Add Slave"}, "rztbsht_slave2", true},
    {"btnTraffic", "RzGroup2", {"通信监视", "Traffic Monitor"}, "TabSheetTraffic", false},
    {"btnGateLog", "RzGroup2", {"网关日志", "Gateway Log"}, "TabSheetGateLog", false},
    {"btnSite", "RzGroup2", {"站点", "Site"}, "TabSheetSite", false},
};

}  // namespace

std::span<const PageDef> pageTable() { return kPages; }
std::span<const NavGroupDef> navGroupTable() { return kNavGroups; }
std::span<const NavButtonDef> navButtonTable() { return kNavButtons; }

// The static array is filled once, on the first call, by calling each page function in turn. The
// returned span covers all 16 tables in this order, with the shell table first.
std::span<const std::span<const ControlDef>> controlTables() {
  static const std::span<const ControlDef> tables[] = {
      shellControls(),          basicPageControls(),    numbersPageControls(),      ioPageControls(),
      timersPageControls(),     cellularPageControls(), ethernetPageControls(),     serialPageControls(),
      secondSetsPageControls(), terminalPageControls(), terminalListPageControls(), recordPagesControls(),
      firstGenPagesControls(),  monitorPageControls(),  gateLogPageControls(),      sitePageControls(),
  };
  return tables;
}

}  // namespace gx::ui

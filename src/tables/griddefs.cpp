// The window's grids: columns, editors, bands and rows.
#include "tables/griddef.h"

namespace gx::ui {

namespace {

using E = Editor;

// TabSheet3: temperature and humidity channels.
const ColumnDef kTbTemp[] = {
    {.name = "tb_tempColumn1", .header = {"项目", "Channel"}, .inCaptionSet = true, .width = 80},
    {.name = "tb_col_name",
     .header = {"通道名称", "Channel Name"},
     .inCaptionSet = true,
     .editor = E::Text,
     .max = 40,
     .width = 110},
    {.name = "tb_col_current", .header = {"当前值", "Current Value"}, .inCaptionSet = true},
    {.name = "tb_col_enable", .header = {"使能", "Enable"}, .inCaptionSet = true, .editor = E::Check, .width = 60},
    {.name = "tb_col_alarm",
     .header = {"报警确认时间", "Alarm Verify"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .max = 65535},
    {.name = "tb_col_highlimit",
     .header = {"高限", "Threshold High"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1},
    {.name = "tb_col_lowlimit",
     .header = {"低限", "Threshold Low"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1},
    {.name = "tb_col_hsms",
     .header = {"高限报警", "High Alarm SMS Content"},
     .inCaptionSet = true,
     .editor = E::Text,
     .max = 40,
     .width = 140},
    {.name = "tb_col_lsms",
     .header = {"低限报警", "Low Alarm SMS Content"},
     .inCaptionSet = true,
     .editor = E::Text,
     .max = 40,
     .width = 140},
    {.name = "tb_col_rsms",
     .header = {"恢复短信", "Recovery SMS Content"},
     .inCaptionSet = true,
     .editor = E::Text,
     .max = 40,
     .width = 140},
    {.name = "tb_col_recover",
     .header = {"恢复短信使能", "Enable SMS Content"},
     .inCaptionSet = true,
     .editor = E::Check},
    {.name = "tb_col_relay1", .header = {"联动继电器1", "Alarm-link DO1"}, .inCaptionSet = true, .editor = E::Check},
    {.name = "tb_col_relay2", .header = {"联动继电器2", "Alarm-link DO2"}, .inCaptionSet = true, .editor = E::Check},
};

// TabSheet9: the first-generation register map, one row per channel.
const ColumnDef kOnehalf[] = {
    {.name = "address1", .header = {"从机映射地址", "Slave Mapping"}, .inCaptionSet = true},
    {.name = "name1", .header = {"通道名称", "Channel Name"}, .inCaptionSet = true, .editor = E::Text},
    {.name = "type_col",
     .header = {"输入类型", "Input Type"},
     .inCaptionSet = true,
     .editor = E::Combo,
     .items = {"0.关闭|1.NO|2.NC|3.温度|4.湿度|5.模拟"}},
    {.name = "max_col", .header = {"最大值", "Maximum"}, .inCaptionSet = true, .editor = E::Spin},
    {.name = "min_col", .header = {"最小值", "Minimun"}, .inCaptionSet = true, .editor = E::Spin},
    {.name = "HighLim_col", .header = {"高限报警", "Threshold High"}, .inCaptionSet = true, .editor = E::Spin},
    {.name = "LowLim_col", .header = {"低限报警", "Threshold Low"}, .inCaptionSet = true, .editor = E::Spin},
    {.name = "recovertime",
     .header = {"报警确认时间", "Alarm Verify Time"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .max = 99999},
    {.name = "attrib1", .header = {"恢复短信使能", "Enable Recovery"}, .inCaptionSet = true, .editor = E::Check},
    {.name = "attrib2", .header = {"关联继电器1", "Alarm-link DO1"}, .inCaptionSet = true, .editor = E::Check},
    {.name = "attrib3", .header = {"关联继电器2", "Alarm-link DO2"}, .inCaptionSet = true, .editor = E::Check},
    {.name = "hsms",
     .header = {"高限报警短信内容", "High Alarm SMS"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 130},
    {.name = "lsms",
     .header = {"低限报警短信内容", "Low Alarm SMS"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 130},
    {.name = "rsms",
     .header = {"恢复短信内容", "Recovery SMS Content"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 130},
};

// rztbsht_slave2: the KX-TH channels, temperature row then humidity row.
// Widths: the ten columns fit the page at the window's size, with no scroll bar.
const ColumnDef kSlave2[] = {
    {.name = "tableView_slave2Column4",
     .header = {"类型", "Type"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 90},
    {.name = "cxGridColumn2", .header = {"通道名称", "Channel"}, .inCaptionSet = true, .editor = E::Text, .width = 100},
    {.name = "tableView_slave2Column1", .header = {"最大值", "Maximum"}, .inCaptionSet = true, .width = 68},
    {.name = "tableView_slave2Column2", .header = {"最小值", "Minimun"}, .inCaptionSet = true, .width = 68},
    {.name = "cxGridColumn6",
     .header = {"高限报警", "Threshold High"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1,
     .width = 100},
    {.name = "cxGridColumn7",
     .header = {"低限报警", "Threshold Low"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1,
     .width = 96},
    {.name = "cxGridColumn12",
     .header = {"高限报警短信内容", "High Alarm SMS"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 120},
    {.name = "cxGridColumn13",
     .header = {"低限报警短信内容", "Low Alarm SMS"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 120},
    {.name = "cxGridColumn14",
     .header = {"恢复短信内容", "Recovery SMS Content"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 140},
    {.name = "tableView_slave2Column3",
     .header = {"温湿度恢复使能", "Enable Recover"},
     .inCaptionSet = true,
     .editor = E::Check,
     .width = 104},
};

// The legacy history grid, never shown: named columns, then one per register.
const ColumnDef kHistoryView[] = {
    {.name = "h_no", .header = {"记录", "Record"}, .inCaptionSet = true},
    {.name = "his_serial", .header = {"序号", "NO."}, .inCaptionSet = true},
    {.name = "his_time", .header = {"时间", "Time"}, .inCaptionSet = true, .width = 140},
    {.name = "h_alarm", .header = {"布撤防状态", "Arm/Disarm SMS"}, .inCaptionSet = true},
    {.name = "his_BatVal", .header = {"电源电压", "Power Voltage"}, .inCaptionSet = true},
    {.name = "h_gsm", .header = {"GSM值", "GSM"}, .inCaptionSet = true},
    {.name = "h_BatVal", .header = {"电池电压", "BatVal"}, .inCaptionSet = true},
    {.name = "h_temp", .header = {"温度", "Temperature"}, .inCaptionSet = true},
    {.name = "h_humidness", .header = {"湿度", "Humidity"}, .inCaptionSet = true},
    {.name = "his_din%1", .header = {"DIN%1", "DIN%1"}, .inCaptionSet = true, .repeat = 4},
    {.name = "h_out%1", .header = {"DOUT%1", "DOUT%1"}, .inCaptionSet = true, .repeat = 2},
    {.name = "h_validnum", .header = {"有效寄存器", "Valid Register"}, .inCaptionSet = true},
    {.name = "hreg_n%1", .header = {"R%1", "R%1"}, .repeat = 400, .width = 50},
};

// Columns of the grid named cxgrdtb_HistryRecord in kGrids, which has 2000 rows, is read-only and
// centres its headers. None of them sets an editor, so each stays Editor::None: shown, never
// edited by the user. Each has inCaptionSet, so the caption passes replace the design caption with
// the header of the language in force. numberRows in the set-up fills history_no with 1 … 2000,
// taking the count from this grid's rows, so changing rows there changes how many record numbers
// are written.
const ColumnDef kHistoryRecord[] = {
    {.name = "history_no", .header = {"记录", "Record"}, .inCaptionSet = true, .width = 60},
    {.name = "history_seq", .header = {"序号", "NO."}, .inCaptionSet = true, .width = 60},
    {.name = "history_time", .header = {"时间", "Time"}, .inCaptionSet = true, .width = 150},
    {.name = "history_onoff", .header = {"外接电源", "External Power Voltage"}, .inCaptionSet = true, .width = 140},
    {.name = "history_BatVal", .header = {"电池电压", "Battery Voltage"}, .inCaptionSet = true, .width = 100},
    {.name = "history_gsm", .header = {"GSM值", "GSM Value"}, .inCaptionSet = true, .width = 80},
    {.name = "history_id", .header = {"终端序号", "Slave"}, .inCaptionSet = true, .width = 70},
    {.name = "history_BatVal2", .header = {"终端电压", "Slave Voltage"}, .inCaptionSet = true, .width = 90},
    {.name = "history_Temp", .header = {"温度", "Temperature"}, .inCaptionSet = true, .width = 90},
    {.name = "history_Humi", .header = {"湿度", "Humidity"}, .inCaptionSet = true, .width = 80},
};

// The same ten columns as the history record grid under names ending in "_a" (and h_Id_a where
// that grid has history_id), for cxgrdtb_AlarmRecord with 500 rows. Code that moves values between
// the two grids must use each table's own names, since no name is shared. numberRows fills h_no_a
// with 1 … 500 from this grid's row count. As in the other record grid, no column has an editor,
// and the grid entry also marks the whole grid read-only.
const ColumnDef kAlarmRecord[] = {
    {.name = "h_no_a", .header = {"记录", "Record"}, .inCaptionSet = true, .width = 60},
    {.name = "his_serial_a", .header = {"序号", "NO."}, .inCaptionSet = true, .width = 60},
    {.name = "his_time_a", .header = {"时间", "Time"}, .inCaptionSet = true, .width = 150},
    {.name = "h_onoff_a", .header = {"外接电源", "External Power Voltage"}, .inCaptionSet = true, .width = 140},
    {.name = "h_BatVal_a", .header = {"电池电压", "Battery Voltage"}, .inCaptionSet = true, .width = 100},
    {.name = "h_gsm_a", .header = {"GSM值", "GSM Value"}, .inCaptionSet = true, .width = 80},
    {.name = "h_Id_a", .header = {"终端序号", "Slave"}, .inCaptionSet = true, .width = 70},
    {.name = "h_BatVal2_a", .header = {"终端电压", "Slave Voltage"}, .inCaptionSet = true, .width = 90},
    {.name = "h_temp_a", .header = {"温度", "Temperature"}, .inCaptionSet = true, .width = 90},
    {.name = "h_humidness_a", .header = {"湿度", "Humidity"}, .inCaptionSet = true, .width = 80},
};

// TabSheet12: register names and their current values, four pairs per row.
const ColumnDef kRegTable[] = {
    {.name = "col_name1", .header = {"寄存器地址", "Register Add"}, .inCaptionSet = true, .width = 100},
    {.name = "message1", .header = {"当前值", "Current Value"}, .inCaptionSet = true},
    {.name = "col_name2", .header = {"寄存器地址", "Register Add"}, .inCaptionSet = true, .width = 100},
    {.name = "message2", .header = {"当前值", "Current Value"}, .inCaptionSet = true},
    {.name = "col_name3", .header = {"寄存器地址", "Register Add"}, .inCaptionSet = true, .width = 100},
    {.name = "message3", .header = {"当前值", "Current Value"}, .inCaptionSet = true},
    {.name = "col_name4", .header = {"寄存器地址", "Register Add"}, .inCaptionSet = true, .width = 100},
    {.name = "message4", .header = {"当前值", "Current Value"}, .inCaptionSet = true},
};

// TabSheet5: the terminal list; each record is a temperature line and a humidity line.
const ColumnDef kTerminalList[] = {
    {.name = "tvcol_seq", .header = {"设备编号"}, .band = 0, .line = 0, .width = 80},
    {.name = "tvcol_TranMinute", .header = {"上报间隔"}, .band = 0, .line = 0, .width = 160},
    {.name = "tvcol_devDel",
     .header = {"删除配置"},
     .editor = E::Button,
     .items = {"删除配置", "Delete Device"},
     .band = 0,
     .line = 1,
     .width = 150},
    {.name = "tvcol_name0", .header = {"通道名称"}, .band = 1, .line = 0, .width = 100},
    {.name = "tvcol_temp", .header = {"温度当前值"}, .band = 1, .line = 0, .width = 80},
    {.name = "tvcol_name1", .header = {"通道名称"}, .band = 1, .line = 1, .width = 100},
    {.name = "tvcol_humidity", .header = {"湿度当前值"}, .band = 1, .line = 1, .width = 80},
    {.name = "tvcol_HighLim0", .header = {"报警高限"}, .band = 2, .line = 0, .width = 70},
    {.name = "tvcol_LowLim0", .header = {"报警低限"}, .band = 2, .line = 0, .width = 70},
    {.name = "tvcol_HighSms0", .header = {"高限报警内容"}, .band = 2, .line = 0, .width = 110},
    {.name = "tvcol_LowSms0", .header = {"低限报警内容"}, .band = 2, .line = 0, .width = 110},
    {.name = "tvcol_RecoverSms0", .header = {"恢复报警内容"}, .band = 2, .line = 0, .width = 110},
    {.name = "tvcol_attrib0", .header = {"报警恢复使能"}, .editor = E::Check, .band = 2, .line = 0, .width = 80},
    {.name = "tvcol_HighLim1", .header = {"报警高限"}, .band = 2, .line = 1, .width = 70},
    {.name = "tvcol_LowLim1", .header = {"报警低限"}, .band = 2, .line = 1, .width = 70},
    {.name = "tvcol_HighSms1", .header = {"高限报警内容"}, .band = 2, .line = 1, .width = 110},
    {.name = "tvcol_LowSms1", .header = {"低限报警内容"}, .band = 2, .line = 1, .width = 110},
    {.name = "tvcol_RecoverSms1", .header = {"恢复报警内容"}, .band = 2, .line = 1, .width = 110},
    {.name = "tvcol_attrib1", .header = {"报警恢复使能"}, .editor = E::Check, .band = 2, .line = 1, .width = 80},
};

// Bands of testview_congji2, addressed by position: a ColumnDef with band 0 sits under the first
// caption, band 1 under the second, band 2 under the third. Reordering these entries moves columns
// under other captions. The grid is listed with headers false, so these captions are the only
// header text shown, and the runs of spaces and the tab inside them are shown as written. The
// column headers of kTerminalList have no inCaptionSet and only a design caption, so no caption
// pass touches them.
const BandDef kTerminalListBands[] = {
    {.caption = {"设备编号 上报间隔    ", "NO          Active upload interval"}, .inCaptionSet = true},
    {.caption = {"通道名称          当前值", "Channel           \tValue"}, .inCaptionSet = true},
    {.caption =
         {"报警高限    报警低限     高限报警内容      低限报警内容      恢复报警内容      报警恢复使能",
          "Threshold High   Threshold Low   High Alarm SMS   Low Alarm SMS   Recovery SMS Content   Enable Recover"},
     .inCaptionSet = true},
};

// TabSheet10: the first-generation terminal list, eight channel lines per record.
const ColumnDef kFirstGenList[] = {
    {.name = "serial_c", .header = {"序号"}, .band = 0, .width = 50},
    {.name = "id_c", .header = {"ID"}, .band = 1, .line = 0, .width = 110},
    {.name = "deceivetype_c", .header = {"设备型号"}, .band = 1, .line = 1, .width = 110},
    {.name = "commu_mode_c", .header = {"通信模式"}, .band = 1, .line = 2, .width = 110},
    {.name = "cycle_c", .header = {"周期"}, .band = 1, .line = 3, .width = 110},
    {.name = "del_dev",
     .header = {"删除配置"},
     .editor = E::Button,
     .items = {"删除配置", "Delete Device"},
     .band = 1,
     .line = 4,
     .width = 110},
    {.name = "mapadd%1", .header = {"映射地址"}, .band = 2, .repeat = 8, .width = 70},
    {.name = "channel_nc%1", .header = {"通道名称"}, .band = 2, .repeat = 8, .width = 90},
    {.name = "input_type%1", .header = {"类型"}, .band = 2, .repeat = 8, .width = 60},
    {.name = "c_status%1", .header = {"当前值"}, .band = 2, .repeat = 8, .width = 60},
    {.name = "max%1", .header = {"最大值"}, .band = 2, .repeat = 8, .width = 50},
    {.name = "min%1", .header = {"最小值"}, .band = 2, .repeat = 8, .width = 50},
    {.name = "highlim%1", .header = {"高限值"}, .band = 2, .repeat = 8, .width = 50},
    {.name = "lowlim%1", .header = {"低限值"}, .band = 2, .repeat = 8, .width = 50},
    {.name = "recover_time%1", .header = {"报警/恢复确认时间"}, .band = 3, .repeat = 8, .width = 110},
    {.name = "attrib1%1", .header = {"报警短信使能"}, .editor = E::Check, .band = 3, .repeat = 8, .width = 80},
    {.name = "attrib2%1", .header = {"关联继电器1"}, .editor = E::Check, .band = 3, .repeat = 8, .width = 80},
    {.name = "attrib3%1", .header = {"关联继电器2"}, .editor = E::Check, .band = 3, .repeat = 8, .width = 80},
    {.name = "hsms%1", .header = {"高限报警内容"}, .band = 4, .repeat = 8, .width = 100},
    {.name = "lsms%1", .header = {"低限报警内容"}, .band = 4, .repeat = 8, .width = 100},
    {.name = "rsms%1", .header = {"恢复报警短信"}, .band = 4, .repeat = 8, .width = 100},
};

const BandDef kFirstGenBands[] = {
    {.caption = {"序号", "NO."}, .inCaptionSet = true},
    {.caption = {"ID", "ID"}},
    {.caption = {"映射地址 | 通道名称 | 类型 | 当前值 | 最大值 | 最小值 | 高限值 | 低限值",
                 "Mapping Add | Channel | Type | Value | Max | Min | High Lim | Low Lim"},
     .inCaptionSet = true},
    {.caption = {"报警/恢复确认时间 | 报警短信使能 | 关联继电器1 | 关联继电器2",
                 "Alarm Verify Time | Recovery SMS | Alarm-link DO1 | Alarm-link DO2"},
     .inCaptionSet = true},
    {.caption = {"高限报警内容 | 低限报警内容 | 恢复报警短信", "High SMS | low SMS | Recover SMS"},
     .inCaptionSet = true},
};

// The gateway log page: the known gateways, one gateway's records, and the
// changes between two versions as the safe write lists them.
const ColumnDef kLogGateways[] = {
    {.name = "colLogImei", .header = {"IMEI", "IMEI"}, .inCaptionSet = true, .width = 170},
    {.name = "colLogModel", .header = {"型号", "Model"}, .inCaptionSet = true, .width = 70},
    {.name = "colLogVersion", .header = {"版本", "Version"}, .inCaptionSet = true, .width = 70},
    {.name = "colLogDevice", .header = {"设备ID", "Device ID"}, .inCaptionSet = true, .width = 70},
    {.name = "colLogDescription", .header = {"设备描述", "Description"}, .inCaptionSet = true, .width = 200},
    {.name = "colLogLastSeen", .header = {"最后连接", "Last Seen"}, .inCaptionSet = true, .width = 140},
    {.name = "colLogLastOutcome", .header = {"最后结果", "Last Outcome"}, .inCaptionSet = true, .width = 200},
};

// Columns of grdLogTimeline. Its kGrids entry gives no rows, so rows stays 0 and the table fixes
// no row count. Any row count comes from whatever fills the grid, and a helper such as numberRows
// would write no cell for it. Every column has inCaptionSet, so all seven headers follow the
// language.
const ColumnDef kLogTimeline[] = {
    {.name = "colLogTime", .header = {"时间", "Time"}, .inCaptionSet = true, .width = 130},
    {.name = "colLogUser", .header = {"用户", "User"}, .inCaptionSet = true, .width = 70},
    {.name = "colLogHost", .header = {"计算机", "Host"}, .inCaptionSet = true, .width = 70},
    {.name = "colLogPort", .header = {"端口", "Port"}, .inCaptionSet = true, .width = 65},
    {.name = "colLogOperation", .header = {"操作", "Operation"}, .inCaptionSet = true, .width = 80},
    {.name = "colLogOutcome", .header = {"结果", "Outcome"}, .inCaptionSet = true, .width = 90},
    // The record's id as gx90cli takes it (its first 8 characters), and whether it holds settings.
    {.name = "colLogRecord", .header = {"记录", "Record"}, .inCaptionSet = true, .width = 75},
};

// Four columns of grdLogDiff, one row per changed setting: the page it belongs to, its caption,
// and its old and new values. The grid is read-only and, like the other log grids, gets its rows
// from whatever fills it rather than from a fixed count here.
const ColumnDef kLogDiff[] = {
    {.name = "colDiffPage", .header = {"页面", "Page"}, .inCaptionSet = true, .width = 95},
    {.name = "colDiffCaption", .header = {"项目", "Setting"}, .inCaptionSet = true, .width = 150},
    {.name = "colDiffOld", .header = {"旧值", "Old"}, .inCaptionSet = true, .width = 120},
    {.name = "colDiffNew", .header = {"新值", "New"}, .inCaptionSet = true, .width = 120},
};

// The site page: one row per KX-TH terminal, temperature then humidity.
const ColumnDef kSiteTerminals[] = {
    {.name = "colSiteNumber",
     .header = {"终端号", "No."},
     .inCaptionSet = true,
     .editor = E::Spin,
     .max = 100,
     .width = 44},
    {.name = "colSiteInterval",
     .header = {"上传间隔(分钟)", "Interval (min)"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .max = 255,
     .width = 80},
    {.name = "colSiteName0",
     .header = {"温度名称", "Temp. Name"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 100},
    {.name = "colSiteHigh0",
     .header = {"温度高限", "Temp. High"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1,
     .width = 70},
    {.name = "colSiteLow0",
     .header = {"温度低限", "Temp. Low"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1,
     .width = 70},
    {.name = "colSiteHighSms0", .header = {"温度高限短信", "Temp. High SMS"}, .inCaptionSet = true, .editor = E::Text},
    {.name = "colSiteLowSms0", .header = {"温度低限短信", "Temp. Low SMS"}, .inCaptionSet = true, .editor = E::Text},
    {.name = "colSiteRecoverSms0",
     .header = {"温度恢复短信", "Temp. Recovery SMS"},
     .inCaptionSet = true,
     .editor = E::Text},
    {.name = "colSiteRecover0", .header = {"温度恢复", "Temp. Recover"}, .inCaptionSet = true, .editor = E::Check},
    {.name = "colSiteName1",
     .header = {"湿度名称", "Hum. Name"},
     .inCaptionSet = true,
     .editor = E::Text,
     .width = 100},
    {.name = "colSiteHigh1",
     .header = {"湿度高限", "Hum. High"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1,
     .width = 70},
    {.name = "colSiteLow1",
     .header = {"湿度低限", "Hum. Low"},
     .inCaptionSet = true,
     .editor = E::Spin,
     .decimals = 1,
     .width = 70},
    {.name = "colSiteHighSms1", .header = {"湿度高限短信", "Hum. High SMS"}, .inCaptionSet = true, .editor = E::Text},
    {.name = "colSiteLowSms1", .header = {"湿度低限短信", "Hum. Low SMS"}, .inCaptionSet = true, .editor = E::Text},
    {.name = "colSiteRecoverSms1",
     .header = {"湿度恢复短信", "Hum. Recovery SMS"},
     .inCaptionSet = true,
     .editor = E::Text},
    {.name = "colSiteRecover1", .header = {"湿度恢复", "Hum. Recover"}, .inCaptionSet = true, .editor = E::Check},
    {.name = "colSiteValue0", .header = {"当前温度", "Temp. Now"}, .inCaptionSet = true, .width = 70},
    {.name = "colSiteValue1", .header = {"当前湿度", "Hum. Now"}, .inCaptionSet = true, .width = 70},
};

// What differs between the gateway and the site.
const ColumnDef kSiteChanges[] = {
    {.name = "colSiteChPart", .header = {"部分", "Part"}, .inCaptionSet = true, .width = 110},
    {.name = "colSiteChField", .header = {"项目", "Setting"}, .inCaptionSet = true, .width = 220},
    {.name = "colSiteChGateway", .header = {"网关", "Gateway"}, .inCaptionSet = true, .width = 150},
    {.name = "colSiteChSite", .header = {"站点", "Site"}, .inCaptionSet = true, .width = 150},
};

// Every grid the tables describe. The designated initializers must follow the member order of
// GridDef (name, rows, columns, bands, headers, readOnly, centredHeaders, registerRule), or the
// entry does not compile. Each columns and bands span takes its length from its array, so adding a
// ColumnDef needs no count. The set-up loops for onehalf (100), testview1 (50) and
// testview_congji2 (100) use fixed numbers, so changing rows for those grids here does not change
// how many rows the set-up writes. Only onehalf and tableView_slave2 share the register grid's
// edit check and red cells.
const GridDef kGrids[] = {
    {.name = "tb_temp", .rows = 2, .columns = kTbTemp},
    {.name = "onehalf", .rows = 100, .columns = kOnehalf, .readOnly = true, .registerRule = true},
    {.name = "tableView_slave2", .rows = 2, .columns = kSlave2, .registerRule = true},
    {.name = "history_view", .rows = 1000, .columns = kHistoryView, .readOnly = true, .centredHeaders = true},
    {.name = "cxgrdtb_HistryRecord", .rows = 2000, .columns = kHistoryRecord, .readOnly = true, .centredHeaders = true},
    {.name = "cxgrdtb_AlarmRecord", .rows = 500, .columns = kAlarmRecord, .readOnly = true, .centredHeaders = true},
    {.name = "reg_table", .rows = 100, .columns = kRegTable, .readOnly = true},
    {.name = "testview_congji2",
     .rows = 100,
     .columns = kTerminalList,
     .bands = kTerminalListBands,
     .headers = false,
     .readOnly = true},
    {.name = "testview1", .rows = 50, .columns = kFirstGenList, .bands = kFirstGenBands, .readOnly = true},
    {.name = "grdLogGateways", .columns = kLogGateways, .readOnly = true},
    {.name = "grdLogTimeline", .columns = kLogTimeline, .readOnly = true},
    {.name = "grdLogDiff", .columns = kLogDiff, .readOnly = true},
    {.name = "grdSiteTerminals", .columns = kSiteTerminals},
    {.name = "grdSiteChanges", .columns = kSiteChanges, .readOnly = true},
};

}  // namespace

// The span covers the whole namespace-scope array, which lives for the whole program, so callers
// may keep it. The order is the order of kGrids above.
std::span<const GridDef> gridDefs() { return kGrids; }

// Finds a grid by exact, case-sensitive match of its component name: "tb_temp" gives the first
// entry, "TB_TEMP" or "tb_temp " gives nullptr. The set-up helpers checkColumns, firstItem and
// numberRows each treat nullptr as nothing to do, returning an empty list or string or writing no
// cell.
const GridDef* gridDef(std::string_view name) {
  // A plain scan of the fourteen entries; each g.name is converted to a string_view so the
  // comparison is by characters, not by pointer. The first match wins, so two entries with one
  // name would hide the second.
  for (const GridDef& g : kGrids)
    if (name == g.name) return &g;
  // Reached for any name not in kGrids, including an empty one.
  return nullptr;
}

}  // namespace gx::ui

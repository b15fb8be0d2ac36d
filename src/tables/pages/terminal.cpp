// rztbsht_slave2: KX-TH and KX-RS terminal settings.
#include "tables/tables.h"

namespace gx::ui {

namespace {
const ControlDef kTerminal[] = {
    Label("RzLabel99", "rztbsht_slave2", 0, {"工作频段", "Working frequency(Select same frequency as gateway)"}),
    {.name = "RzEdit72", .kind = Kind::Edit, .parent = "rztbsht_slave2", .line = 0, .max = 4},
    Label("RzLabel29", "rztbsht_slave2", 0, {"(默认1；范围1-99)", "(default 1,rangge 1-99)"}),

    // The KX-TH terminal.
    {.name = "RzGroupBox8",
     .kind = Kind::Group,
     .parent = "rztbsht_slave2",
     .line = 1,
     .span = 4,
     .caption = {"从机KX-TH", "Slave KX-TH"},
     .inCaptionSet = true},
    Label("RzLabel100", "RzGroupBox8", 0, {"设备编号", "Slave Serial"}),
    {.name = "RzComboBox1", .kind = Kind::ListCombo, .parent = "RzGroupBox8", .line = 0},
    Label("RzLabel98", "RzGroupBox8", 0, {"(范围：1-100)", "(range 1-100)"}),
    Label("RzLabel101", "RzGroupBox8", 0, {"终端主动上报时间间隔", "Active upload interval"}),
    {.name = "ComboBox1",
     .kind = Kind::Combo,
     .parent = "RzGroupBox8",
     .line = 0,
     .items = {"0|5|10|30|60|240", "0|5|10|30|60|240"},
     .selected = 0},
    {.name = "RzLabel102", .kind = Kind::Label, .parent = "RzGroupBox8", .line = 0, .caption = {"min"}},
    {.name = "RzButton12",
     .kind = Kind::Button,
     .parent = "RzGroupBox8",
     .line = 1,
     .caption = {"读取KX-TH配置", "Read KX-TH Setting"},
     .inCaptionSet = true},
    {.name = "RzButton11",
     .kind = Kind::Button,
     .parent = "RzGroupBox8",
     .line = 1,
     .caption = {"写入KX-TH配置", "Save KX-TH setting"},
     .inCaptionSet = true},
    {.name = "RzButton13",
     .kind = Kind::Button,
     .parent = "RzGroupBox8",
     .line = 1,
     .caption = {"导出终端配置信息", "Export KX-TH setting as XML"},
     .inCaptionSet = true},
    {.name = "RzButton14",
     .kind = Kind::Button,
     .parent = "RzGroupBox8",
     .line = 1,
     .caption = {"载入终端配置信息", "Load KX-TH setting"},
     .inCaptionSet = true},
    {.name = "tableView_slave2", .kind = Kind::Grid, .parent = "RzGroupBox8", .line = 2, .span = 6},

    // The KX-RS terminal.
    {.name = "GroupBox2",
     .kind = Kind::Group,
     .parent = "rztbsht_slave2",
     .line = 2,
     .span = 4,
     .caption = {"从机KX-RS", "Slave KX-RS"},
     .inCaptionSet = true},
    Label("RzLabel24", "GroupBox2", 0, {"设备编号(范围：1-100)", "Slave Device Serial(range 1-100) "}),
    {.name = "ComboBox2", .kind = Kind::Combo, .parent = "GroupBox2", .line = 0},
    Label("RzLabel103", "GroupBox2", 0, {"波特率", "Bandrate"}),
    {.name = "ComboBox3",
     .kind = Kind::Combo,
     .parent = "GroupBox2",
     .line = 0,
     .items = {"115200|57600|38400|19200|9600|4800|2400|1200", "115200|57600|38400|19200|9600|4800|2400|1200"},
     .selected = 0},
    Label("RzLabel104", "GroupBox2", 1, {"数据位", "Data bit"}),
    {.name = "ComboBox5",
     .kind = Kind::Combo,
     .parent = "GroupBox2",
     .line = 1,
     .text = "8Bits",
     .items = {"8Bits|9Bits", "8Bits|9Bits"}},
    Label("RzLabel105", "GroupBox2", 1, {"校验位", "Parity Bit"}),
    {.name = "ComboBox6",
     .kind = Kind::Combo,
     .parent = "GroupBox2",
     .line = 1,
     .items = {"none|even|odd", "none|even|odd"},
     .selected = 0},
    Label("RzLabel106", "GroupBox2", 2, {"停止位", "Stop Bit"}),
    {.name = "ComboBox7",
     .kind = Kind::Combo,
     .parent = "GroupBox2",
     .line = 2,
     .items = {"1|2", "1|2"},
     .selected = 0},
    {.name = "RzButton20",
     .kind = Kind::Button,
     .parent = "GroupBox2",
     .line = 3,
     .caption = {"读取KX-RS配置", "Read KX-RS Setting"},
     .inCaptionSet = true},
    {.name = "RzButton21",
     .kind = Kind::Button,
     .parent = "GroupBox2",
     .line = 3,
     .caption = {"写入KX-RS配置", "Save KX-RS setting"},
     .inCaptionSet = true},

    // How terminals take their configuration.
    {.name = "RzGroupBox7", .kind = Kind::Group, .parent = "rztbsht_slave2", .line = 3, .span = 4},
    {.name = "RzLabel95",
     .kind = Kind::Label,
     .parent = "RzGroupBox7",
     .line = 0,
     .caption =
         {"1、KX-TH终端用于温湿度监测，KX-RS终端用于RS485数据透传，两种终端可同时使用。¦"
          "2、终端上电后等待10秒进入配置状态，信号灯常亮；若无配置数据，则以原配置进入工作状态（信号灯每8秒闪烁62."
          "5毫秒）。¦"
          "3、配置步骤：终端上电，在终端等待期间点击写入按钮，信号灯熄灭，收到数据后常亮1秒，然后进入工作状态。¦"
          "4、KX-TH功耗极低，配置失败后须断电20秒再重新配置。¦"
          "5、管理终端页面仅显示KX-TH终端，KX-RS数据不作处理直接透传。",
          "1. KX-TH terminals monitor temperature and humidity; KX-RS terminals pass RS485 data through. Both kinds "
          "can be used together.¦"
          "2. After power-on a terminal waits 10s in configuration mode with its signal light on; without "
          "configuration data it enters "
          "working mode with its previous configuration (the light flashes 62.5ms every 8s).¦"
          "3. Steps: power the terminal on, press the save button while it waits; the light goes out and comes on for "
          "1s when the data "
          "is taken, then the terminal enters working mode.¦"
          "4. KX-TH uses very little power: after a failed configuration power it off for 20s before configuring it "
          "again.¦"
          "5. The Slave Management page shows KX-TH terminals only; KX-RS data is passed through without processing."},
     .inCaptionSet = true},

    // The legacy history grid, never shown.
    {.name = "cxGrid3", .kind = Kind::Panel, .parent = "rztbsht_slave2", .line = 4, .hidden = true},
    {.name = "history_view", .kind = Kind::Grid, .parent = "cxGrid3", .line = 0},
};
}  // namespace

std::span<const ControlDef> terminalPageControls() { return kTerminal; }

}  // namespace gx::ui

// TabSheet8 (never shown): the serial data port and the debug monitor of the
// pair the gateway calls "Ethernet".
#include "tables/tables.h"

namespace gx::ui {

namespace {
// These item lists are shared by the combos below. Each string holds items split at '|', Chinese
// first and English second, and a combo's .selected picks an index, so cbb6 starts on item 0, the
// disable entry. Both items end in a blank that is part of their text.
constexpr Texts kOnOff{"0.禁用 |1.开启 ", "0.Disable |1.Enable "};
// The text is the same in both languages, so switching language leaves the items unchanged; index
// 0 is RTU and index 1 is the "Modbus ASC" item.
constexpr Texts kModbus{"0.Modbus RTU|1.Modbus ASC", "0.Modbus RTU|1.Modbus ASC"};
// The blank after "2400" is part of that item's text.
constexpr Texts kBaud{"115200|57600|38400|19200|9600|4800|2400 |1200", "115200|57600|38400|19200|9600|4800|2400 |1200"};
// Index 0 is "8Bits", where cbb109 starts.
constexpr Texts kDataBits{"8Bits|9Bits", "8Bits|9Bits"};
// cbb110 sets no .selected; it starts with the text "even", item 1 of this list, rather than with
// an index.
constexpr Texts kParity{"none|even|odd", "none|even|odd"};
// Item 0 is 1 stop bit and item 1 is 2; cbb111 starts on item 0.
constexpr Texts kStopBits{"1|2", "1|2"};
// Only cbb107 uses this list, and cbb107 is marked hidden along with its label lbl_cbb107.
constexpr Texts kPortKind{"RS232|RS485", "RS232|RS485"};
// Both languages hold the same Chinese items, so the English view shows them untranslated; only
// the hidden cbb112 uses this list.
constexpr Texts kPortEnable{"禁止|使能", "禁止|使能"};

const ControlDef kSerial[] = {
    {.name = "rzgrpbx10", .kind = Kind::Group, .parent = "TabSheet8", .line = 0},
    {.name = "rzgrpbx11",
     .kind = Kind::Group,
     .parent = "TabSheet8",
     .line = 0,
     .caption = {"232/485 Data 通讯调试", "232/485 Data communication for Debug"},
     .inCaptionSet = true},

    Label("lbl138", "rzgrpbx10", 0, {"通信选择", "RS232/485:"}),
    {.name = "cbb6",
     .kind = Kind::Combo,
     .parent = "rzgrpbx10",
     .line = 0,
     .items = kOnOff,
     .itemsInCaptionSet = true,
     .selected = 0},
    // Only Modbus RTU is offered; programs still set and read the index.
    {.name = "RzComboBox12",
     .kind = Kind::Combo,
     .parent = "rzgrpbx10",
     .line = 0,
     .items = kModbus,
     .selected = 0,
     .disabled = true},
    {.name = "lbl_edt111",
     .kind = Kind::Label,
     .parent = "rzgrpbx10",
     .line = 1,
     .caption = {"数据上传周期", "数据上传周期"}},
    {.name = "edt111", .kind = Kind::Edit, .parent = "rzgrpbx10", .line = 1},
    {.name = "hint_edt111",
     .kind = Kind::Label,
     .parent = "rzgrpbx10",
     .line = 1,
     .caption = {"(范围：0-65535秒)", "(范围：0-65535秒)"}},
    Label("lbl88", "rzgrpbx10", 2, {"波特率:", "Bandrate:"}),
    {.name = "cbb108", .kind = Kind::Combo, .parent = "rzgrpbx10", .line = 2, .items = kBaud, .selected = 0},
    Label("lbl91", "rzgrpbx10", 3, {"数据位:", "Data Bit:"}),
    {.name = "cbb109", .kind = Kind::Combo, .parent = "rzgrpbx10", .line = 3, .items = kDataBits, .selected = 0},
    Label("lbl89", "rzgrpbx10", 4, {"校验位:", "Parity Bit:"}),
    {.name = "cbb110", .kind = Kind::Combo, .parent = "rzgrpbx10", .line = 4, .text = "even", .items = kParity},
    Label("lbl90", "rzgrpbx10", 5, {"停止位:", "Stop Bit:"}),
    {.name = "cbb111", .kind = Kind::Combo, .parent = "rzgrpbx10", .line = 5, .items = kStopBits, .selected = 0},
    {.name = "lbl_cbb107",
     .kind = Kind::Label,
     .parent = "rzgrpbx10",
     .line = 6,
     .caption = {"RS232/RS485:", "RS232/RS485:"},
     .hidden = true},
    {.name = "cbb107",
     .kind = Kind::Combo,
     .parent = "rzgrpbx10",
     .line = 6,
     .items = kPortKind,
     .selected = 0,
     .hidden = true},
    {.name = "lbl_cbb112",
     .kind = Kind::Label,
     .parent = "rzgrpbx10",
     .line = 7,
     .caption = {"RS232/485串口使能:", "RS232/485串口使能:"},
     .hidden = true},
    {.name = "cbb112",
     .kind = Kind::Combo,
     .parent = "rzgrpbx10",
     .line = 7,
     .items = kPortEnable,
     .selected = 0,
     .hidden = true},
    {.name = "RzLabel27",
     .kind = Kind::Label,
     .parent = "rzgrpbx10",
     .line = 8,
     .span = 3,
     .caption = {"注意：本端口默认工作在RS485模式，可通过外壳内部的拨码开关切换为RS232模式；¦"
                 "本端口只能作为Modbus RTU从机使用（供本地DCS、HMI、SCADA等读取），不能作为主机。",
                 "Notice: the port works as RS485 by default; switch it to RS232 with the DIP switch inside the "
                 "housing.¦It works only as a Modbus RTU slave (for local DCS, HMI, SCADA), never as a master."},
     .inCaptionSet = true},

    // Debug monitor.
    Label("RzLabel38", "rzgrpbx11", 0, {"从服务器端接收到的数据:", "Device received from Server:"}),
    Label("RzLabel39", "rzgrpbx11", 0, {"设备发送给服务器的数据:", "Device send to Server:"}),
    {.name = "lst3", .kind = Kind::List, .parent = "rzgrpbx11", .line = 1},
    {.name = "lst4", .kind = Kind::List, .parent = "rzgrpbx11", .line = 1},
    {.name = "btn11",
     .kind = Kind::Button,
     .parent = "rzgrpbx11",
     .line = 2,
     .caption = {"打开调试", "Debug ON"},
     .inCaptionSet = true},
    {.name = "btn12",
     .kind = Kind::Button,
     .parent = "rzgrpbx11",
     .line = 2,
     .caption = {"关闭调试", "Debug OFF"},
     .inCaptionSet = true},
    {.name = "RzButton8",
     .kind = Kind::Button,
     .parent = "rzgrpbx11",
     .line = 3,
     .caption = {"清空显示", "Clear"},
     .inCaptionSet = true},
};
}  // namespace

// Returns a span over kSerial, whose static storage keeps the span valid for the whole run;
// controlTables() lists it eighth.
std::span<const ControlDef> serialPageControls() { return kSerial; }

}  // namespace gx::ui

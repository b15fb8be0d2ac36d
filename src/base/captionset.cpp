/*
 * Holds the one table of caption texts. Each row has its Txt key, the key's spelling as a name,
 * and a Chinese and an English UTF-8 text. captionTable hands out the whole table, and
 * Captions::operator() turns one cell into a QString at the moment it is called. Lookups index the
 * table by the key's value and never search it, so rows must stay in the enum's order. The array's
 * length is fixed at Txt::Count.
 */
#include "base/captionset.h"

namespace gx {

namespace {
// Builds one CaptionText row: the enum value, the key's own spelling through the stringizing
// operator, and the two texts in Lang order (Chinese at index 0, then English at index 1). For
// example, C(TxtOpen, "断开", "open") gives {Txt::TxtOpen, "TxtOpen", {"断开", "open"}}.
#define C(key, cn, en)         \
  CaptionText {                \
    Txt::key, #key, { cn, en } \
  }
// Row n must hold key n, because operator() reads kTable[size_t(key)] directly. A row inserted out
// of place shifts every text after it onto the wrong key. Blanks around a text are part of it and
// are shown as written. Texts with %1 to %4 leave those markers for the caller to fill.
const std::array<CaptionText, size_t(Txt::Count)> kTable{{
    C(TxtInput05V, "0~5V", "0~5V"),
    C(TxtTemperature, "温度", "temperature"),
    C(TxtHumidity, "湿度", "humidity"),
    C(TxtDisable, "禁止", "disable"),
    C(TxtOpenCircuit, "开路", "open circuit"),
    C(TxtShortCircuit, "短路", "duanlu"),
    C(TxtClose, "闭合", "close"),
    C(TxtOpen, "断开", "open"),
    C(TxtChannel, "通道", "channel"),
    C(TxtRecovery, "恢复", "recovery"),
    C(TxtAlarm, "报警", "alarm"),
    C(TxtLowAlarmSms, "低限报警短信", "Low Alarm SMS"),
    C(TxtHighAlarmSms, "高限报警短信", "High Alarm SMS"),
    C(TxtHighAlarm, "高限报警", "High Alarm SMS"),
    C(TxtLowAlarm, "低限报警", "Low Alarm SMS"),
    C(TxtRelay, "继电器", "Relay"),
    C(TxtTitle, "GX90 LoRa Gateway", "GX90 LoRa Gateway "),
    C(TxtOpenPort, "打开串口", "open com port"),
    C(TxtClosePort, "关闭串口", "close com port"),
    C(TxtNotConnected, "未连接", "Not connect"),
    C(TxtConnected, "连接成功", "Connect successed"),
    C(TxtEditStart, "编辑从机参数", "edit enable"),
    C(TxtEditDone, "编辑完成", "edit disenable"),
    C(MsgSuccess, "成功!", "    Success!   "),
    C(MsgCurrentValuesRead, "寄存器当前值读取完成!", "reg current value read complete!"),
    C(MsgTimeout, "    超时!   ", "    timeout!   "),
    C(MsgPasswordCorrect, "密码正确!", "  Password correct!  "),
    C(MsgInvalidValue, "无效数据，请更改!", "Invalid value,exceed range!"),
    C(MsgPasswordLength, "    密码长度错误!   ", "    Wrong password length!   "),
    C(MsgLoadingComplete, "   读取完成!", "   Loading Complete!"),
    C(MsgPasswordEmpty, "  密码不能为空!  ", "The password cannot be empty!"),
    C(AskReboot, "重置设备?", "Reboot device?"),
    C(AskClearView, "删除界面所有记录?", "Delete all records of interface?"),
    C(MsgExit, "        退出         ", "        Exit         "),
    C(MsgClearCancelled, "   取消修改!  ", "        Exit         "),
    C(MsgChangeCancelled, "   取消修改!", "   Cancel the change!"),
    C(MsgNoTerminal, "   无从机!", "   no deviceno NO.!"),
    C(AskLanguage, "   切换语言?", "   Change language?"),
    C(AskDeleteTerminal, "  是否删除从机?", "Delete the selected device configuration?"),
    C(MsgProfileSaved, "当前配置保存完成", "register_config save complete"),
    C(MsgProfileLoaded, "下载完成", "load complete"),
    C(MsgExportSaved, "下载完成", "save complete"),
    C(MsgNoRecord, "   无记录    ", "     no record       "),
    C(AskDeleteDeviceRecords, "删除设备所有记录?", "Delete all records of device?"),
    C(MsgStopMonitor, "请关闭调试功能", "Please stop to monitoring then data"),
    C(MsgPortFailure, "串口打开失败", "Com Port Open Failure"),
    C(AskFactoryReset, "是否恢复到出厂设置?", "Recovery to Default Settings?"),
    C(MsgPortLost, "串口已断开, 请检查连接", "Serial port lost, please check the connection"),
    C(MsgPasswordCharacters, "密码只能由 4 个英文字母、数字或符号组成 (不能有汉字)",
      "A password is 4 ASCII characters: letters, digits or signs, no Chinese characters"),
    C(MsgPasswordDigits, "新密码必须是 4 位数字", "The new password must be 4 digits"),
    C(MsgPasswordConfirm, "两次输入的新密码不一致", "The new password and its confirmation differ"),
    C(MsgPasswordChanged, "密码已修改: 网关现在接受新密码", "Password changed: the gateway now takes the new password"),
    C(MsgPasswordUnchanged, "密码未修改: 网关仍接受原密码, 请检查原密码",
      "Password not changed: the gateway still takes the old password. Check the original password"),
    C(MsgPasswordNeither,
      "网关既不接受新密码也不接受所填的原密码: 原密码可能有误, 密码未修改. 请用密码验证检查网关的密码",
      "The gateway takes neither the new password nor the original password typed: the original password is "
      "probably wrong and nothing changed. Check the gateway's password with the Password button"),
    C(MsgPasswordCheckSilent, "网关没有回答密码检查, 无法确定密码是否已修改",
      "The gateway did not answer the password check: whether the password changed is unknown"),
    C(MsgBlocksSkipped, "   读取结束, 有 %1 块未读到 (共 %2 块)!", "   Loading ended: %1 of %2 blocks were skipped!"),
    C(MsgRecordsFailed, "   失败: %2 个应答中有 %1 个无效!", "   Failed: %1 of %2 answers were not usable!"),
    C(MsgTerminalsSkipped, "   读取结束, 有 %1 个终端未读到 (共 %2 个)!",
      "   Loading ended: %1 of %2 terminals could not be read!"),
    C(MsgIntervalRange, "终端主动上报时间间隔\"%1\"无效, 范围0-255分钟!",
      "Active upload interval \"%1\" is invalid: the range is 0 to 255 min!"),
    C(MsgNoBaudRate, "请选择波特率!", "Please choose a baud rate!"),
    C(MsgGatewaySilentBlocks, "   网关已停止应答: 已读取 %1 块 (共 %2 块)!",
      "   The gateway stopped answering: %1 of %2 blocks were read!"),
    C(MsgGatewaySilentTerminals, "   网关已停止应答: 已读取 %1 个终端 (共 %2 个)!",
      "   The gateway stopped answering: %1 of %2 terminals were read!"),
    C(TxtWaitingForBlock, "无应答, 等待第 %1/%2 块", "no answer, waiting for block %1/%2"),
    C(TxtAskingAgain, "无应答, 重新请求第 %1/%2 块 (%3/%4)", "no answer, asking again for block %1/%2 (%3/%4)"),
    C(MsgEraseUnknown, "不知道网关记录是否已删除: 读取记录即可查看。",
      "Whether the gateway's records were erased is unknown: a read of the records will show it."),
    C(MsgBlocksKept, "已读取并显示 %1 块 (共 %2 块)。", "%1 of %2 blocks were read and are shown."),
    C(MsgTerminalsKept, "已读取并显示 %1 个终端 (共 %2 个)。", "%1 of %2 terminals were read and are shown."),
    C(MsgTransferCut, "传输在第 %1/%2 块后中断。", "The transfer ended after %1 of %2 blocks."),
    C(TxtFileSaved, "保存完成: %1", "save complete: %1"),
    C(TxtFileLoaded, "载入完成: %1", "load complete: %1"),
    C(TxtReadStopped, "读取已停止: %1", "read stopped: %1"),
}};
#undef C
}  // namespace

// Returns the static table itself by reference, so every caller sees the same rows in enum order
// for the life of the program.
const std::array<CaptionText, size_t(Txt::Count)>& captionTable() { return kTable; }

// The language in force is read on each call and used as the column index. For example, with
// Lang::English, Txt::MsgTimeout yields "    timeout!   " with its blanks. A setLang call
// therefore changes the very next text fetched; texts fetched earlier keep their language.
QString Captions::operator()(Txt key) const { return QString::fromUtf8(kTable[size_t(key)].text[size_t(lang_)]); }

}  // namespace gx

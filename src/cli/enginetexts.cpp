/*
 * Translates the device tool's fixed messages and status-pane phrases between Chinese and English.
 * A text that equals a whole message, once its blanks are collapsed, is replaced by that message
 * in the other language. Otherwise, and only when the target is Chinese, known English phrases
 * inside the text are replaced one after another in table order.
 */
#include "cli/enginetexts.h"

#include <array>

namespace gx::cli {

namespace {

struct Pair {
  const char* chinese;
  const char* english;
};

// Whole messages, compared with blanks trimmed.
constexpr std::array<Pair, 12> kMessages{{
    {"密码错误", "password error"},
    {"串口打开出错", "Error opening serial port"},
    {"设置失败", "set failed"},
    {"设备发来的日期和时间无效", "The device sent an invalid date and time"},
    {"错误", "error"},
    {"其他错误", "other error"},
    {"读取结束", "Reading ended"},
    {"反馈超时", "feedback time out"},
    {"全部记录已读取", "All records to read"},
    {"超出范围", "out of range"},
    {"记录已达上限", "Record the cap"},
    {"数据已发送", "Data sent"},
}};

// Pieces of the status panes' lines, longest first where one holds another.
constexpr std::array<Pair, 13> kPhrases{{
    {"读取超时, 步骤:", "time out_cmd_read step:"},
    {"写入超时, 步骤:", "time out_cmd_write step:"},
    {"密码验证超时", "time out_cmd_key"},
    {"传输停止于步骤 ", "transfer stopped at step "},
    {"接收校验和错误", "receive sum error"},
    {"接收状态:", "receive data status:"},
    {"应答过短", "answer too short"},
    {" 应答过短", " short answer"},
    {" 地址错误", " cmd add error"},
    {" 校验错误", " cmd verify error"},
    {"连续读取完成:", "continue command complete:"},
    {"当前寄存器/全部:", "current reg/all:"},
    {"接收系统时间", "receive system time"},
}};

}  // namespace

QString EngineText(const QString& text, Lang lang) {
  const bool chinese = lang == Lang::Chinese;
  // simplified trims both ends and collapses inner runs of whitespace, so "  password   error "
  // matches.
  const QString trimmed = text.simplified();
  for (const Pair& p : kMessages) {
    const QString from = QString::fromUtf8(chinese ? p.english : p.chinese);
    // The match ignores case, so toward Chinese "Password Error" becomes 密码错误; toward English,
    // Chinese text gives the English message.
    if (trimmed.compare(from, Qt::CaseInsensitive) == 0) return QString::fromUtf8(chinese ? p.chinese : p.english);
  }
  if (!chinese) return text;
  QString out = text;
  // Each replacement works on the result of the earlier ones, is case-sensitive and covers every
  // occurrence.
  for (const Pair& p : kPhrases) out.replace(QString::fromUtf8(p.english), QString::fromUtf8(p.chinese));
  return out;
}

}  // namespace gx::cli

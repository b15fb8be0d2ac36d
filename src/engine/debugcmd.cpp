/*
 * Sends the gateway a "DBG=<mode>" text line, where mode is a bit mask of monitored channel pairs,
 * and receives its traffic. Switch sets or clears one pair's bits, sends, and stops the shared
 * response time-out. The first frame after that is checked as the mode echo. Later frames are
 * shown in monitor lists while any bit stays set. DebugGatePasses holds back other operations
 * while a channel is monitored.
 */
#include "engine/debugcmd.h"

#include "base/codepage.h"
#include "base/fields.h"
#include "base/logcap.h"
#include "engine/commform.h"

namespace gx {

void tdebugcmd::BuildRequest() {
  commandText = "DBG=" + QByteArray::number(mode_);
  tsimcmd::BuildRequest();
}

void tdebugcmd::Switch(uint8_t pair, bool on) {
  mode_ = on ? uint8_t(mode_ | pair) : uint8_t(mode_ & ~pair);
  Execute();
  form_.tmr1->setEnabled(false);
}

QString tdebugcmd::ActiveChannels() const {
  QStringList names;
  // A channel counts only when every bit of its pair is set; a half-set pair is not named.
  if ((mode_ & kGprs) == kGprs) names << QStringLiteral("GPRS");
  if ((mode_ & kEthernet) == kEthernet) names << QStringLiteral("Ethernet");
  if ((mode_ & kRs232) == kRs232) names << QStringLiteral("RS232");
  return names.join(QLatin1Char('.'));
}

bool tdebugcmd::EchoMatches(const uint8_t* bytes, int length) const {
  auto hexDigit = [](uint8_t c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Example: mode 11 is echoed as 'b', giving 'b'-'a'+10 = 11. Mode 26 is echoed as "1a", giving
  // 1*16+10 = 26.
  if (mode_ < 16) {
    if (length <= 10) return false;
    const uint8_t c = bytes[10];
    // The gateway writes one digit: below 'a' a decimal digit, 'a'..'f' for 10..15.
    const int v = c < 'a' ? c - '0' : c - 'a' + 10;
    return v == mode_;
  }
  if (length <= 11) return false;
  const int hi = hexDigit(bytes[10]), lo = hexDigit(bytes[11]);
  return hi >= 0 && lo >= 0 && hi * 16 + lo == mode_;
}

void tdebugcmd::OfferResponse(const uint8_t* bytes, int length) {
  // The echo check consumes exactly one frame; a mismatch just shows no success box.
  if (awaiting_) {
    awaiting_ = false;
    if (EchoMatches(bytes, length)) form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess));
    return;
  }
  // With mode 0 nothing is monitored, so frames that reach here are dropped.
  if (mode_ != 0) OnResponse(bytes, length);
}

void tdebugcmd::OnResponse(const uint8_t* bytes, int length) {
  ttimerrequire::OnResponse(bytes, length);
  // That stopped the shared response time-out; a traffic line is no answer
  // to a command that waits meanwhile, whose time-out runs on.
  form_.ResumeResponseTimeout();
  const QByteArray raw(reinterpret_cast<const char*>(bytes), length);
  const QString text = codepage::toUnicode(raw);
  static const struct {
    const char* tag;
    const char* list;
  } routes[] = {{"SendG", "lst1"}, {"RecGp", "lst2"}, {"Send4", "lst5"},
                {"Rec48", "lst6"}, {"SendE", "lst3"}, {"RecET", "lst4"}};
  // The first matching tag wins; untagged lines go to lst7, which is capped and scrolled to its
  // end.
  for (const auto& r : routes) {
    if (raw.startsWith(r.tag)) {
      const QString list = QString::fromLatin1(r.list);
      form_.fields.addItem(list, text);
      capMonitorList(form_.fields, list);
      return;
    }
  }
  form_.fields.addItem(QStringLiteral("lst7"), text);
  capLog(form_.fields, QStringLiteral("lst7"));
  form_.fields.scrollToLast(QStringLiteral("lst7"));
}

// True when there is no debug object or no channel is active; otherwise names the active channels
// and refuses.
bool DebugGatePasses(CommForm& comm) {
  if (!comm.command<Slot::debugcmd>()) return true;
  const QString active = comm.command<Slot::debugcmd>()->ActiveChannels();
  if (active.isEmpty()) return true;
  comm.dialogs.messageDialog(comm.captions(Txt::MsgStopMonitor) + QLatin1Char(':') + active);
  return false;
}

}  // namespace gx

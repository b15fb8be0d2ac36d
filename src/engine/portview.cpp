/*
 * Ties the serial port object to the window. The constructor installs handlers for open, close,
 * failed open and lost port, which refresh cbb114's neighbours btn44, rzstspn1 and edt2, or raise
 * error boxes. The port list in cbb114 is filled by ListPorts, ShowListedPorts, UsePrefs and
 * RescanPorts. All of them pass through offered, which moves the last port opened to the front.
 * programText_ records what this view last put in the box, so that a name the user typed or chose
 * can be told apart and kept.
 */
#include "engine/portview.h"

#include "base/captionset.h"
#include "base/fields.h"
#include "base/userprefs.h"
#include "link/opencom.h"

namespace gx {

namespace {
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

// What the user can do about a port that would not open; nothing where the
// system's reason is all there is.
QString openFailureHint(PortFailure kind, const Captions& captions) {
  // Other has no hint, so its error box carries only the system's reason.
  switch (kind) {
    case PortFailure::NoPermission:
      return captions.pick(
          {"当前用户无权使用此串口。Linux 上请把自己加入 dialout 组 (sudo usermod -aG dialout $USER), "
           "然后注销并重新登录。",
           "This user may not use the port. On Linux, join the dialout group (sudo usermod -aG "
           "dialout $USER), then log out and log in again."});
    case PortFailure::InUse:
      return captions.pick(
          {"另一个程序正在使用此串口 (终端程序、另一个配置工具或 ModemManager): 请关闭它, 然后再打开串口。",
           "Another program is using the port (a terminal program, another configuration tool or "
           "ModemManager): close it, then open the port again."});
    case PortFailure::NoSuchPort:
      return captions.pick({"没有这个串口: 请检查串口线或 USB 转换器是否插好, 以及串口名称。",
                            "There is no such port: check that the cable or USB adapter is plugged in, and the "
                            "port's name."});
    case PortFailure::Other:
      break;
  }
  return {};
}
}  // namespace

void ShowConnectionPane(FieldAccess& fields, const Captions& captions, bool open) {
  fields.setText(QStringLiteral("rzstspn1"), captions(open ? Txt::TxtConnected : Txt::TxtNotConnected));
  fields.setFill(QStringLiteral("rzstspn1"), open ? kGreen : kRed);
}

PortView::PortView(topencom& port, FieldAccess& fields, Dialogs& dialogs, const Captions& captions,
                   std::function<void(const QString&)> setEdt2)
    : port_(port),
      fields_(fields),
      dialogs_(dialogs),
      captions_(captions),
      setEdt2_(std::move(setEdt2)),
      programText_(fields.text(QStringLiteral("cbb114"))) {
  port_.opened = [this] {
    // The name is remembered only when prefs have been handed in, and only after a successful
    // open.
    if (prefs_) prefs_->setText(QLatin1String(kLastPortKey), port_.portName());
    ShowPortState();
  };
  port_.closed = [this] { ShowPortState(); };
  port_.openFailed = [this](const QString& reason, PortFailure kind) {
    // The state display stays as it was: the port is still closed.
    const QString name = port_.portName();
    QString detail = (name.isEmpty() ? QStringLiteral("(no port name)") : name) + QStringLiteral(": ") + reason;
    const QString hint = openFailureHint(kind, captions_);
    if (!hint.isEmpty()) detail += QLatin1Char('\n') + hint;
    dialogs_.errorBox(QStringLiteral("Error opening serial port"), detail);
  };
  port_.lost = [this](const QString& reason) {
    // A read under way ends here, in this one message, rather than in a
    // time-out and a port failure from its next request.
    const QString kept = endTransfers ? endTransfers() : QString();
    ShowPortState();
    QString text = captions_(Txt::MsgPortLost);
    if (!kept.isEmpty()) text += QLatin1Char('\n') + kept;
    dialogs_.errorBox(text, port_.portName() + QStringLiteral(": ") + reason);
  };
}

namespace {
// The system's ports with the last one opened first (also when it is not
// plugged in now: it is the user's choice, and opening it says what is wrong).
QStringList offered(QStringList ports, const UserPrefs* prefs) {
  const QString last = prefs ? prefs->text(QLatin1String(kLastPortKey)) : QString();
  if (!last.isEmpty()) {
    // Removing the name first keeps it from appearing twice. For example, [A, B] with B remembered
    // gives [B, A], and a remembered C that is not listed gives [C, A, B].
    ports.removeAll(last);
    ports.prepend(last);
  }
  return ports;
}
}  // namespace

void PortView::ListPorts() { ShowListedPorts(port_.ListPorts()); }

void PortView::ShowListedPorts(const QStringList& listed) {
  const QString name = QStringLiteral("cbb114");
  const QString shown = fields_.text(name);
  const bool ownChoice = shown != programText_;
  ports_ = listed;
  const QStringList ports = offered(ports_, prefs_);
  // With nothing to offer, the box keeps its items and text, though ports_ has already taken the
  // empty list.
  if (ports.isEmpty()) return;
  if (!ownChoice) {
    fields_.setItems(name, ports, 0);
    programText_ = ports.front();
    return;
  }
  // A shown name missing from the list gives index -1, and setText then puts the typed name back.
  fields_.setItems(name, ports, int(ports.indexOf(shown)));
  fields_.setText(name, shown);
}

void PortView::UsePrefs(UserPrefs* prefs) {
  prefs_ = prefs;
  const QStringList ports = offered(ports_, prefs_);
  if (ports.isEmpty()) return;
  // The first port is selected even if the user had chosen another one.
  fields_.setItems(QStringLiteral("cbb114"), ports, 0);
  programText_ = ports.front();
}

void PortView::RescanPorts() {
  const QString name = QStringLiteral("cbb114");
  const QString shown = fields_.text(name);
  ports_ = port_.ListPorts();
  const QStringList ports = offered(ports_, prefs_);
  // Unlike ShowListedPorts, an empty list still replaces the items, and programText_ is left as it
  // was.
  fields_.setItems(name, ports, int(ports.indexOf(shown)));
  fields_.setText(name, shown);
}

void PortView::TogglePort() {
  if (port_.isOpen())
    port_.Close();
  else
    port_.Open(fields_.text(QStringLiteral("cbb114")).trimmed());
}

void PortView::ShowPortState() {
  const bool open = port_.isOpen();
  if (setEdt2_) setEdt2_(open ? QStringLiteral("1") : QStringLiteral("0"));
  fields_.setText(QStringLiteral("btn44"), captions_(open ? Txt::TxtClosePort : Txt::TxtOpenPort));
  ShowConnectionPane(fields_, captions_, open);
}

}  // namespace gx

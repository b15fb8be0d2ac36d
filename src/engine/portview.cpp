#include "engine/portview.h"

#include "base/captionset.h"
#include "base/fields.h"
#include "base/userprefs.h"
#include "link/opencom.h"

namespace gx {

namespace {
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
}  // namespace

void ShowConnectionPane(FieldAccess& fields, const Captions& captions, bool open) {
  fields.setText(QStringLiteral("rzstspn1"), captions(open ? Txt::TxtConnected : Txt::TxtNotConnected));
  fields.setFill(QStringLiteral("rzstspn1"), open ? kGreen : kRed);
}

PortView::PortView(topencom& port, FieldAccess& fields, Dialogs& dialogs, const Captions& captions,
                   std::function<void(const QString&)> setEdt2)
    : port_(port), fields_(fields), dialogs_(dialogs), captions_(captions), setEdt2_(std::move(setEdt2)) {
  port_.opened = [this] {
    if (prefs_) prefs_->setText(QLatin1String(kLastPortKey), port_.portName());
    ShowPortState();
  };
  port_.closed = [this] { ShowPortState(); };
  port_.openFailed = [this](const QString& reason) {
    // The state display stays as it was: the port is still closed.
    const QString name = port_.portName();
    dialogs_.errorBox(QStringLiteral("Error opening serial port"),
                      (name.isEmpty() ? QStringLiteral("(no port name)") : name) + QStringLiteral(": ") + reason);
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
    ports.removeAll(last);
    ports.prepend(last);
  }
  return ports;
}
}  // namespace

void PortView::ListPorts() {
  ports_ = port_.ListPorts();
  const QStringList ports = offered(ports_, prefs_);
  if (!ports.isEmpty()) fields_.setItems(QStringLiteral("cbb114"), ports, 0);
}

void PortView::UsePrefs(UserPrefs* prefs) {
  prefs_ = prefs;
  const QStringList ports = offered(ports_, prefs_);
  if (!ports.isEmpty()) fields_.setItems(QStringLiteral("cbb114"), ports, 0);
}

void PortView::RescanPorts() {
  const QString name = QStringLiteral("cbb114");
  const QString shown = fields_.text(name);
  ports_ = port_.ListPorts();
  const QStringList ports = offered(ports_, prefs_);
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

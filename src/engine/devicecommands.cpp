#include "engine/devicecommands.h"

#include <QDateTime>

#include "base/fields.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "engine/devicequeries.h"
#include "engine/textcommands.h"
#include "link/opencom.h"

namespace gx {

namespace {
// The fixed device code in front of the reset and reboot lines.
constexpr const char* kDeviceCode = "9068";

// Sends a text line; true when it went to an open port. A closed port has
// already been reported, and no success may follow that report.
bool sendLine(CommForm& comm, tsimcmd& command, const QByteArray& text) {
  command.commandText = text;
  const bool open = comm.opencom->isOpen();
  command.Execute();
  return open;
}

void confirmedLine(CommForm& comm, Txt question, const char* word) {
  if (!DebugGatePasses(comm)) return;
  if (!comm.dialogs.askYesNo(comm.captions(question))) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgExit));
    return;
  }
  if (sendLine(comm, *comm.command<Slot::resetclass>(), QByteArray(kDeviceCode) + word))
    comm.dialogs.messageBox(comm.captions(Txt::MsgSuccess));
}
}  // namespace

void FactoryReset(CommForm& comm) { confirmedLine(comm, Txt::AskFactoryReset, "RESET"); }

void RebootDevice(CommForm& comm) { confirmedLine(comm, Txt::AskReboot, "REBOOT"); }

void ReadDeviceTime(CommForm& comm) {
  comm.command<Slot::timeset>()->SetMode(ttimeset::kRead);
  comm.command<Slot::timeset>()->Execute();
}

void SetDeviceTime(CommForm& comm) {
  ttimeset* clock = comm.command<Slot::timeset>();
  if (!comm.recorder || !comm.opencom->isOpen()) {
    clock->SetMode(ttimeset::kSet);
    clock->Execute();
    return;
  }
  // The log on: who the gateway is, then the clock set and its record.
  comm.IdentifyThen([&comm, clock](const GatewayIdentity& id) {
    const QDateTime at = comm.clock.now();
    clock->SetMode(ttimeset::kSet);
    clock->setEnded = [&comm, id, at](OperationOutcome outcome) {
      OperationReport r;
      r.operation = Operation::ClockSet;
      r.outcome = outcome;
      r.port = comm.portName();
      r.identity = id;
      r.detail = at.toString(Qt::ISODate);
      comm.Record(r);
    };
    clock->Execute();
  });
}

void ReadDeviceInfo(CommForm& comm) {
  if (!DebugGatePasses(comm)) return;
  comm.command<Slot::idimei>()->Execute();
}

void ChangePassword(CommForm& comm) {
  const QString current = comm.fields.text(QStringLiteral("RzEdit68"));
  const QString next = comm.fields.text(QStringLiteral("RzEdit2"));
  if (next.isEmpty() || current.isEmpty()) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgPasswordEmpty));
    return;
  }
  if (next.size() != 4 || current.size() != 4) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgPasswordLength));
    return;
  }
  // Counted in characters above; the line needs one byte per character.
  if (!IsDevicePassword(current) || !IsDevicePassword(next)) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgPasswordCharacters));
    return;
  }
  // The gateway takes any four characters, and one the installer cannot
  // type on its keypad locks the installer out.
  if (!IsNewDevicePassword(next)) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgPasswordDigits));
    return;
  }
  // A typing slip in the new password would be the gateway's password.
  if (comm.fields.text(QStringLiteral("edtPasswordConfirm")) != next) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgPasswordConfirm));
    return;
  }
  tchangepassword* change = comm.command<Slot::changepassword>();
  if (!change->SetPasswords(current, next)) return;  // checked above
  const auto send = [&comm, change](const GatewayIdentity* id) {
    const bool open = comm.opencom->isOpen();
    change->Execute();
    if (!open) return;
    comm.dialogs.messageBox(QStringLiteral("    Data sent    "));
    // The line gets no answer: whether the gateway took it is asked next, and the log keeps what that finds
    // (the word the user saw, never the passwords).
    change->checked = nullptr;
    if (id)
      change->checked = [&comm, identity = *id, port = comm.portName()](OperationOutcome outcome, const QString& word) {
        OperationReport r;
        r.operation = Operation::PasswordChange;
        r.outcome = outcome;
        r.port = port;
        r.identity = identity;
        r.message = word;
        comm.Record(r);
      };
    change->CheckChange();
  };
  if (!comm.recorder || !comm.opencom->isOpen()) {
    send(nullptr);
    return;
  }
  comm.IdentifyThen([send](const GatewayIdentity& id) { send(&id); });
}

void ReadIoStatus(CommForm& comm) { comm.command<Slot::moisture>()->Execute(); }

void SwitchRelay(CommForm& comm, int relay, bool closed) {
  comm.command<Slot::relayctrl>()->SetRelay(relay, closed);
  comm.command<Slot::relayctrl>()->Execute();
}

void SendRelayState(CommForm& comm) { comm.command<Slot::relayctrl>()->Execute(); }

}  // namespace gx

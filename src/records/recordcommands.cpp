#include "records/recordcommands.h"

#include "base/fields.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "link/opencom.h"
#include "records/historyface.h"

namespace gx {

namespace {

thistoryface* readerOf(CommForm& comm, RecordPage page) {
  if (page == RecordPage::History) return comm.command<Slot::historyface>();
  return comm.command<Slot::alarmRecord>();
}

}  // namespace

void ReadAllRecordsOf(CommForm& comm, RecordPage page) {
  thistoryface* reader = readerOf(comm, page);
  if (!reader || !DebugGatePasses(comm)) return;
  if (!comm.opencom->isOpen()) {
    // Execute reports the closed port and releases the buttons; nothing is
    // started and the grid is left as it is.
    reader->Execute();
    return;
  }
  comm.LockUi();
  reader->ClearRecords();
  reader->ReadAllRecords();
}

void StopReadingOf(CommForm& comm, RecordPage page) {
  thistoryface* reader = readerOf(comm, page);
  // The lock leaves Stop usable during every transfer: it ends this page's
  // read and nothing else, and the window stays locked for anything else.
  if (!reader || !reader->reading()) return;
  reader->StopByUser();
  comm.UnlockUi();
}

void ClearRecordViewOf(CommForm& comm, RecordPage page) {
  thistoryface* reader = readerOf(comm, page);
  if (!reader) return;
  if (!comm.dialogs.askYesNo(comm.captions(Txt::AskClearView))) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgClearCancelled));
    return;
  }
  reader->ClearRecords();
  comm.dialogs.messageBox(comm.captions(Txt::MsgSuccess));
}

void DeleteDeviceRecords(CommForm& comm) {
  thistoryface* reader = comm.command<Slot::historyface>();
  if (!reader || !DebugGatePasses(comm)) return;
  if (!comm.dialogs.askYesNo(comm.captions(Txt::AskDeleteDeviceRecords))) {
    comm.dialogs.messageDialog(comm.captions(Txt::MsgExit));
    return;
  }
  const auto erase = [&comm, reader] {
    // Locked until the gateway's answer or the time-out: the reader is busy
    // with the erase and cannot start a read under it.
    comm.LockUi();
    reader->ClearDeviceRecords();
  };
  if (!comm.recorder || !comm.opencom->isOpen()) {
    erase();
    return;
  }
  // The log on: who the gateway is, then the erase and its record.
  comm.IdentifyThen([&comm, reader, erase](const GatewayIdentity& id) {
    reader->eraseEnded = [&comm, id](OperationOutcome outcome) {
      OperationReport r;
      r.operation = Operation::Erase;
      r.outcome = outcome;
      r.port = comm.portName();
      r.identity = id;
      comm.Record(r);
    };
    erase();
  });
}

}  // namespace gx

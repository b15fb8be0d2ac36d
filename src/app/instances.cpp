// The one place that knows every command class: creates the objects in
// their fixed order and puts each into its slot.
#include "app/instances.h"

#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "engine/devicequeries.h"
#include "engine/password.h"
#include "engine/textcommands.h"
#include "params/homepage.h"
#include "records/historyface.h"

namespace gx::app {

namespace {
template <Slot S>
void make(CommForm& comm) {
  comm.commands().add<S>(std::make_unique<SlotClassT<S>>(comm));
}
}  // namespace

void CreateCommandObjects(CommForm& comm) {
  // topencom and trecclass come first (the form's constructor); then, in
  // this order: thomepage_w, thomepage_r, tpassword, tsingleregister,
  // treg_currentvalue, tsingleregisterKx2, tSlaveKx2, tSlaveKx2test, tidimei,
  // tmoisture, trelayctrl, thistoryface, talarmRecord, ttimeset, txmlc,
  // tformope, tshowinf (a member of the form), tdebugcmd, tresetclass,
  // tchangepassword. Classes that have not landed are left out.
  make<Slot::homepage_w>(comm);
  make<Slot::homepage_r>(comm);
  make<Slot::password>(comm);
  make<Slot::idimei>(comm);
  make<Slot::moisture>(comm);
  make<Slot::relayctrl>(comm);
  make<Slot::historyface>(comm);
  make<Slot::alarmRecord>(comm);
  make<Slot::timeset>(comm);
  make<Slot::debugcmd>(comm);
  make<Slot::resetclass>(comm);
  make<Slot::changepassword>(comm);
}

}  // namespace gx::app

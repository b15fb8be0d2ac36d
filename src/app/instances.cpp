// The one place that knows every command class: creates the objects in
// their fixed order and puts each into its slot.
#include "app/instances.h"

#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "engine/devicequeries.h"
#include "engine/identity.h"
#include "engine/password.h"
#include "engine/textcommands.h"
#include "params/homepage.h"
#include "records/currentvalue.h"
#include "records/historyface.h"
#include "terminals/kx2.h"
#include "terminals/singleregister.h"
#include "terminals/tformope.h"

namespace gx::app {

namespace {
// Creates one object per slot, left to right.
template <Slot... S>
void make(CommForm& comm) {
  (comm.commands().add<S>(std::make_unique<SlotClassT<S>>(comm)), ...);
}
}  // namespace

void CreateCommandObjects(CommForm& comm) {
  // topencom and trecclass come first (the form's constructor); then, in
  // this order: thomepage_w, thomepage_r, tpassword, tsingleregister,
  // treg_currentvalue, tsingleregisterKx2, tSlaveKx2, tSlaveKx2test, tidimei,
  // tmoisture, trelayctrl, thistoryface, talarmRecord, ttimeset, txmlc,
  // tformope, tshowinf (a member of the form), tdebugcmd, tresetclass,
  // tchangepassword; then the gateway log's tidentity, which sends only when
  // the log is on. Classes that have not landed are left out.
  make<Slot::homepage_w, Slot::homepage_r, Slot::password, Slot::singleregister, Slot::reg_currentvalue,
       Slot::singleregisterKx2, Slot::SlaveKx2, Slot::SlaveKx2test, Slot::idimei, Slot::moisture, Slot::relayctrl,
       Slot::historyface, Slot::alarmRecord, Slot::timeset, Slot::debugcmd, Slot::resetclass, Slot::changepassword,
       Slot::identity>(comm);
  comm.commands().setFormope(std::make_shared<tformope>(comm));
}

}  // namespace gx::app

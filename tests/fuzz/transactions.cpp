// The transactions the fuzz targets start, one per button of the window.
#include <array>

#include "engine/commandregistry.h"
#include "engine/devicecommands.h"
#include "fuzzrig.h"
#include "params/homepage.h"
#include "records/currentvalue.h"
#include "records/recordcommands.h"
#include "terminals/kx2.h"
#include "terminals/singleregister.h"

namespace gx::fuzz {

namespace {

using Start = void (*)(CommForm&);
// Entry 0 starts nothing, so the bytes that follow arrive unasked; the order of the entries is the
// numbering that fuzz inputs and seed file names use.
constexpr std::array<Start, 18> kStarts{
    [](CommForm&) {},  // nothing asked: every byte arrives unexpected
    ReadGatewaySettings,
    WriteGatewaySettings,
    ReadDeviceInfo,
    ReadDeviceTime,
    SetDeviceTime,
    ReadIoStatus,
    [](CommForm& c) { SwitchRelay(c, 1, true); },
    [](CommForm& c) { ReadAllRecordsOf(c, RecordPage::History); },
    [](CommForm& c) { ReadAllRecordsOf(c, RecordPage::Alarm); },
    DeleteDeviceRecords,
    ReadKxTh,
    ReadKxRs,
    ReadAllTerminalsOf,
    ReadRegisterConfig,
    ReadAllRegisterConfigsOf,
    [](CommForm& c) {
      // The current-value reader is started only when `command` gives an object for that slot; a
      // null pointer leaves this entry doing nothing.
      if (auto* r = c.command<Slot::reg_currentvalue>()) r->ReadCurrentValues();
    },
    RebootDevice,
};

}  // namespace

// Always 18, the size of the table above.
int transactionCount() { return int(kStarts.size()); }

// Any number picks an entry by its remainder: for example, 20 % 18 = 2 starts
// WriteGatewaySettings.
void startTransaction(CommForm& comm, int which) { kStarts[size_t(which % transactionCount())](comm); }

}  // namespace gx::fuzz

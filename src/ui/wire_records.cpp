// The history and alarm pages' buttons.
#include "engine/commform.h"
#include "records/recordcommands.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

// Each entry pairs a button name with a command. The history and alarm pages each have read, stop
// and clear buttons, while btn31 deletes the device's records and takes no page.
constexpr CommandButton kRecordButtons[] = {
    {"btn32", [](CommForm& c) { ReadAllRecordsOf(c, RecordPage::History); }},
    {"btn13", [](CommForm& c) { StopReadingOf(c, RecordPage::History); }},
    {"btn232", [](CommForm& c) { ClearRecordViewOf(c, RecordPage::History); }},
    {"btn31", [](CommForm& c) { DeleteDeviceRecords(c); }},
    {"btn38", [](CommForm& c) { ReadAllRecordsOf(c, RecordPage::Alarm); }},
    {"btn43", [](CommForm& c) { StopReadingOf(c, RecordPage::Alarm); }},
    {"btn39", [](CommForm& c) { ClearRecordViewOf(c, RecordPage::Alarm); }},
};

}  // namespace

// The whole table goes to wireButtons together with comm, which each entry's function takes as its
// argument.
void wireRecordCommands(TForm1& form, CommForm& comm) { wireButtons(form, comm, kRecordButtons); }

}  // namespace gx::ui

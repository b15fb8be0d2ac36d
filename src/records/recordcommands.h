#pragma once
// What the buttons of the history and alarm pages do: read all, stop, clear
// the view (asked first) and erase the gateway's records (asked first).
namespace gx {

class CommForm;

enum class RecordPage { History, Alarm };

// btn32 / btn38: gate, lock, empty the grid and read every block. With the
// port closed the grid keeps what it shows.
void ReadAllRecordsOf(CommForm& comm, RecordPage page);
// btn13 / btn43: stop the page's read and release the buttons; nothing
// when that read is not running.
void StopReadingOf(CommForm& comm, RecordPage page);
// btn232 / btn39: asks, then empties the grid's data columns.
void ClearRecordViewOf(CommForm& comm, RecordPage page);
// btn31: asks, then erases the gateway's records; success is said on its answer.
void DeleteDeviceRecords(CommForm& comm);

}  // namespace gx

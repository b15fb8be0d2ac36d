#pragma once
// Writing the record grids to comma-separated files: the commands behind the
// "Export CSV" buttons of the history page (btn18) and the alarm page
// (btn42). They work only on what the grid shows and never talk to the gateway.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

#include "base/appfolders.h"
#include "records/recordgrids.h"

namespace gx {

class FieldAccess;
class Dialogs;
class Captions;

namespace records {

// The file's bytes: a line per grid row, no header, each field followed by
// ",", lines ending in CR LF. A row gives its position, then, when its
// record number has a value, every data cell that has one (empty text
// counts); cells never written are left out with their comma.
[[nodiscard]] QByteArray csvBytes(const FieldAccess& fields, const RecordGrid& grid);

// Stem + local time as yyyy-MM-dd_hh-mm-ss + ".csv": the extension lets the
// file open with a double click and be listed by "*.csv" dialogs.
[[nodiscard]] QString proposedName(const RecordGrid& grid, const QDateTime& now);

// What the save dialog offers: CSV files, and any file.
inline constexpr char kCsvFilter[] = "CSV (*.csv);;ALL (*)";

// "historycsv" beside a program run from the user's own folder, else in
// the per-user data folder.
[[nodiscard]] inline AppFolders standardCsvFolders() { return AppFolders::standard(QStringLiteral("historycsv")); }

}  // namespace records

class CsvExport {
 public:
  using Now = std::function<QDateTime()>;

  CsvExport(FieldAccess& fields, Dialogs& dialogs, const Captions& captions, Now now,
            AppFolders folders = records::standardCsvFolders());

  // btn18 and btn42: with nothing read yet says so; otherwise asks where to
  // save and writes the file atomically, so that a failed write leaves any
  // earlier file as it was.
  void ExportHistoryCsv() { exportGrid(records::kHistoryGrid); }
  void ExportAlarmCsv() { exportGrid(records::kAlarmGrid); }

 private:
  void exportGrid(const records::RecordGrid& grid);
  [[nodiscard]] QString pick(const char* cn, const char* en) const;

  FieldAccess& fields_;
  Dialogs& dialogs_;
  const Captions& captions_;
  Now now_;
  AppFolders folders_;
};

}  // namespace gx

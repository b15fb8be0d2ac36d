// The second-generation terminal list testview_congji2: clearing it and
// deleting a terminal. Row n - 1 belongs to terminal n, so the terminal number
// column tvcol_seq is never cleared.
#include <QString>
#include <QVariant>
#include <array>

#include "base/fields.h"
#include "engine/commform.h"
#include "terminals/tformope.h"

namespace gx {

namespace {

constexpr const char* kList = "testview_congji2";

// Every cell a record fills, except the number and the delete button.
constexpr std::array<const char*, 15> kTextColumns = {
    "tvcol_TranMinute", "tvcol_name0",   "tvcol_name1",    "tvcol_temp",    "tvcol_humidity",
    "tvcol_HighLim0",   "tvcol_LowLim0", "tvcol_HighSms0", "tvcol_LowSms0", "tvcol_RecoverSms0",
    "tvcol_HighLim1",   "tvcol_LowLim1", "tvcol_HighSms1", "tvcol_LowSms1", "tvcol_RecoverSms1"};
constexpr std::array<const char*, 2> kCheckColumns = {"tvcol_attrib0", "tvcol_attrib1"};

void clearRow(FieldAccess& f, const QString& grid, int row) {
  const QVariant empty(QString{}), off(false);
  for (const char* c : kTextColumns) f.setCell(grid, row, QString::fromLatin1(c), empty);
  for (const char* c : kCheckColumns) f.setCell(grid, row, QString::fromLatin1(c), off);
}

}  // namespace

void tformope::ClearTerminalList() {
  FieldAccess& f = form_.fields;
  const QString grid = QString::fromLatin1(kList);
  const int rows = f.rowCount(grid);
  f.beginGridUpdate(grid);
  for (int row = 0; row < rows; ++row) clearRow(f, grid, row);
  f.endGridUpdate(grid);
}

void tformope::ClearTerminalListRow(int row) {
  FieldAccess& f = form_.fields;
  const QString grid = QString::fromLatin1(kList);
  if (row < 0 || row >= f.rowCount(grid)) return;
  f.beginGridUpdate(grid);
  clearRow(f, grid, row);
  f.endGridUpdate(grid);
}

}  // namespace gx

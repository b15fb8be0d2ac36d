// The second-generation terminal list testview_congji2: clearing it and
// deleting a terminal. Row n - 1 belongs to terminal n, so the terminal number
// column tvcol_seq is never cleared.
#include <QString>
#include <QVariant>
#include <array>

#include "base/captionset.h"
#include "base/fields.h"
#include "engine/commform.h"
#include "engine/textcommands.h"
#include "link/opencom.h"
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

void tformope::DeleteTerminal(int row) {
  FieldAccess& f = form_.fields;
  const QString grid = QString::fromLatin1(kList);
  if (row < 0 || row >= f.rowCount(grid)) return;
  const QVariant number = f.cell(grid, row, QStringLiteral("tvcol_seq"));
  if (!number.isValid() || number.isNull() || number.toString().isEmpty()) {
    form_.dialogs.messageDialog(form_.captions(Txt::MsgNoTerminal));
    return;
  }
  if (!form_.dialogs.askYesNo(form_.captions(Txt::AskDeleteTerminal))) {
    form_.dialogs.messageDialog(form_.captions(Txt::MsgChangeCancelled));
    return;
  }
  // The record's position names the terminal, whatever its number cell shows.
  tresetclass& line = *form_.command<Slot::resetclass>();
  line.commandText = QByteArrayLiteral("DELDEV=") + QByteArray::number(row + 1);
  // A closed port is reported by Execute; the gateway still holds the
  // terminal then, so the row keeps it and no success follows.
  const bool open = form_.opencom->isOpen();
  line.Execute();
  if (!open) return;
  ClearTerminalListRow(row);
  form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess));
}

}  // namespace gx

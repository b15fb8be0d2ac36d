// The first-generation grid operations: the channel grid onehalf for a slave
// type and terminal number, and the terminal list testview1.
#include "base/captionset.h"
#include "base/fields.h"
#include "codec/codec.h"
#include "engine/commform.h"
#include "engine/textcommands.h"
#include "link/opencom.h"
#include "terminals/singleregister.h"
#include "terminals/tformope.h"

namespace gx {

using namespace firstgen;

namespace {

// The channel grid is named here. Every cell read or written on it below uses this name with a
// column name from gridColumn.
const QString kGrid = QStringLiteral("onehalf");
const QString kList = QStringLiteral("testview1");

QString gridColumn(Col c) { return QString::fromLatin1(kChannelColumns[size_t(c)].grid); }
// The list's column name for channel c comes from a pattern with "%1" replaced by the channel
// number. A pattern "x%1" with channel 3 gives "x3". The same channel column repeats once per
// channel on one list row.
QString listColumn(Col c, int channel) {
  return QString::fromLatin1(kChannelColumns[size_t(c)].list).replace(QLatin1String("%1"), QString::number(channel));
}
// These three columns hold booleans. Clearing a row writes false into them, and a null QVariant
// into every other column.
bool isCheck(Col c) { return c == Recovery || c == Relay1 || c == Relay2; }

// The range includes both ends, so numbers(1, 50) gives 50 entries. When from is greater than to,
// the list is empty.
QStringList numbers(int from, int to) {
  QStringList out;
  for (int n = from; n <= to; ++n) out << QString::number(n);
  return out;
}

// A cell counts as empty if it is null or its text is empty. An id of 0 still counts as held.
bool isEmptyCell(const QVariant& v) { return params::CellIsNull(v) || v.toString().isEmpty(); }

// The serial number cbb117 shows (0 when it shows none).
int shownSerial(const FieldAccess& f) { return params::StrToIntDef(f.text(QStringLiteral("cbb117")), 0); }

}  // namespace

// A type outside 0..kTypeCount-1 leaves visibility and the serial choices unchanged.
// SetChannelDefaults still runs for it, and ChannelCount decides whether anything is written. Type
// 0 hides the grid and offers serials 51..100. Any other type in range offers 1..50.
void tformope::ApplySlaveType(int type, int serialIndex) {
  FieldAccess& f = form_.fields;
  if (type >= 0 && type < kTypeCount) {
    const bool transparent = type == 0;
    f.setVisible(QStringLiteral("cxgrd1"), !transparent);
    f.setItems(QStringLiteral("cbb117"), transparent ? numbers(51, 100) : numbers(1, 50), serialIndex);
    f.setVisible(QStringLiteral("Button12"), !transparent);
    if (transparent) {
      f.setVisible(QStringLiteral("lbl106"), false);
      f.setVisible(QStringLiteral("edt65"), false);
    }
    if (type == 1) f.setVisible(QStringLiteral("cbb116"), true);
  }
  SetChannelDefaults(type);
}

// Writes one grid row per channel, so rows 0 to channels-1. Each address comes from the serial
// cbb117 shows and the channel number. For a type other than 3, channel 1 gets the temperature
// type with limits -40..80. Channels 3 and 4 always get "0~5V" with limits 0. Channels above 4 get
// type "NO" and only the alarm SMS text. Rows past the channel count are not touched.
void tformope::SetChannelDefaults(int type) {
  const int channels = ChannelCount(type);
  if (channels == 0) return;
  FieldAccess& f = form_.fields;
  const Captions& tr = form_.captions;
  const int n = shownSerial(f);
  const bool kxd = type == 3;
  f.beginGridUpdate(kGrid);
  for (int c = 1; c <= channels; ++c) {
    const int row = c - 1;
    auto put = [&](Col col, const QVariant& v) { f.setCell(kGrid, row, gridColumn(col), v); };
    const int address = MappingAddress(n, c);
    put(Address, address);
    put(Name, tr(Txt::TxtChannel) + QString::number(address));
    if (c <= 2) {
      put(Type, kxd ? QStringLiteral("0~5V") : tr(c == 1 ? Txt::TxtTemperature : Txt::TxtHumidity));
      put(Max, kxd ? QStringLiteral("0") : QString::fromLatin1(c == 1 ? "80" : "100"));
      put(Min, kxd ? QStringLiteral("0") : QString::fromLatin1(c == 1 ? "-40" : "0"));
    } else if (c <= 4) {
      put(Type, QStringLiteral("0~5V"));
      put(Max, QStringLiteral("0"));
      put(Min, QStringLiteral("0"));
    } else {
      put(Type, QStringLiteral("NO"));
    }
    if (c <= 4) {
      put(High, QStringLiteral("0"));
      put(Low, QStringLiteral("0"));
      put(HighSms, tr(Txt::TxtHighAlarmSms));
      put(LowSms, tr(Txt::TxtLowAlarmSms));
    } else {
      put(HighSms, tr(Txt::TxtAlarm));
    }
    put(Time, QStringLiteral("0"));
    put(Recovery, false);
    put(Relay1, false);
    put(Relay2, false);
    put(RecoverySms, tr(Txt::TxtRecovery));
  }
  f.endGridUpdate(kGrid);
}

// Only the address and the name follow the new number. Types, limits and SMS texts already in the
// grid stay as they are.
void tformope::ApplyMappingAddresses(int number, int type) {
  const int channels = ChannelCount(type);
  if (channels == 0) return;
  FieldAccess& f = form_.fields;
  f.beginGridUpdate(kGrid);
  for (int c = 1; c <= channels; ++c) {
    const int address = MappingAddress(number, c);
    f.setCell(kGrid, c - 1, gridColumn(Address), address);
    f.setCell(kGrid, c - 1, gridColumn(Name), form_.captions(Txt::TxtChannel) + QString::number(address));
  }
  f.endGridUpdate(kGrid);
}

// Returns kListRows when every row holds an id, so callers must test the result against kListRows
// before using it.
int tformope::FindFreeRow() const {
  for (int row = 0; row < kListRows; ++row)
    if (isEmptyCell(form_.fields.cell(kList, row, QStringLiteral("id_c")))) return row;
  return kListRows;
}

void tformope::PlaceTerminalRow(int number) {
  FieldAccess& f = form_.fields;
  // The terminal's type is the selected index of cbb118, which is -1 when nothing is selected.
  const int type = f.index(QStringLiteral("cbb118"));
  // Every row is searched, not only the first placed-count ones: after a
  // delete in the middle the terminal may sit further down, and a second row
  // for the same number would show stale settings.
  for (int row = 0; row < kListRows; ++row) {
    const QVariant id = f.cell(kList, row, QStringLiteral("id_c"));
    if (!isEmptyCell(id) && params::StrToIntDef(id.toString(), -1) == number) {
      FillTerminalRow(row, type, number);
      return;
    }
  }
  const int row = FindFreeRow();
  // Both limits are checked: the placed count and an actual free row. Either one running out
  // refuses the terminal without changing anything.
  if (placed_ >= kListRows || row >= kListRows) {
    form_.dialogs.messageDialog(QStringLiteral("   Record the cap   "));
    return;
  }
  ++placed_;
  FillTerminalRow(row, type, number);
}

// The list row is first cleared for every possible channel. After that, each channel's grid row is
// copied cell by cell into that channel's list columns. A type in range shows as "KX-" plus a
// letter, so type 2 gives "KX-C". Any other type shows empty text.
void tformope::FillTerminalRow(int row, int type, int number) {
  FieldAccess& f = form_.fields;
  // A terminal placed again may have changed its type: nothing of its
  // earlier channels may stay behind.
  f.beginGridUpdate(kList);
  for (int c = 1; c <= kMaxChannels; ++c)
    for (size_t k = 0; k < kChannelColumns.size(); ++k)
      f.setCell(kList, row, listColumn(Col(k), c), isCheck(Col(k)) ? QVariant(false) : QVariant());
  // The serial column is 1-based: row 0 shows 1.
  f.setCell(kList, row, QStringLiteral("serial_c"), row + 1);
  f.setCell(kList, row, QStringLiteral("id_c"), number);
  const int channels = ChannelCount(type);
  f.setCell(kList, row, QStringLiteral("deceivetype_c"),
            type >= 0 && type < kTypeCount ? QStringLiteral("KX-%1").arg(QChar(char16_t(u'A' + type))) : QString());
  // With no channels for the type, the mode, cycle and channel columns keep the values cleared
  // above.
  if (channels > 0) {
    f.setCell(kList, row, QStringLiteral("commu_mode_c"), f.text(QStringLiteral("cbb116")));
    f.setCell(kList, row, QStringLiteral("cycle_c"), f.text(QStringLiteral("edt67")));
    for (int c = 1; c <= channels; ++c)
      for (size_t k = 0; k < kChannelColumns.size(); ++k)
        f.setCell(kList, row, listColumn(Col(k), c), f.cell(kGrid, c - 1, gridColumn(Col(k))));
  }
  f.endGridUpdate(kList);
}

// Besides the fixed columns and the channel columns, the per-channel status column is cleared too.
void tformope::ClearTerminalRow(int row) {
  FieldAccess& f = form_.fields;
  const bool held = !isEmptyCell(f.cell(kList, row, QStringLiteral("id_c")));
  f.beginGridUpdate(kList);
  for (const char* name : {"serial_c", "id_c", "deceivetype_c", "commu_mode_c", "cycle_c"})
    f.setCell(kList, row, QString::fromLatin1(name), QVariant());
  for (int c = 1; c <= kMaxChannels; ++c) {
    for (size_t k = 0; k < kChannelColumns.size(); ++k)
      f.setCell(kList, row, listColumn(Col(k), c), isCheck(Col(k)) ? QVariant(false) : QVariant());
    f.setCell(kList, row, QStringLiteral("c_status%1").arg(c), QVariant());
  }
  f.endGridUpdate(kList);
  // Only a row that held a terminal gives its place back.
  if (held && placed_ > 0) --placed_;
}

void tformope::ClearPlacedRows() {
  // Every row: placed rows need not be the first ones after a delete.
  for (int row = 0; row < kListRows; ++row)
    if (!isEmptyCell(form_.fields.cell(kList, row, QStringLiteral("id_c")))) ClearTerminalRow(row);
  // The count is set to zero outright. It then matches the emptied list even if it had drifted
  // from the rows actually held.
  placed_ = 0;
}

// The order is: an empty row only gets a message; then the user must confirm; then "DELDEV=" with
// the row's id is sent. An id whose text is not a number is sent as 0.
void tformope::DeleteFirstGenTerminal(int row) {
  CommForm& c = form_;
  const QVariant id = c.fields.cell(kList, row, QStringLiteral("id_c"));
  if (isEmptyCell(id)) {
    c.dialogs.messageDialog(c.captions(Txt::MsgNoTerminal));
    return;
  }
  if (!c.dialogs.askYesNo(c.captions(Txt::AskDeleteTerminal))) {
    c.dialogs.messageDialog(c.captions(Txt::MsgChangeCancelled));
    return;
  }
  // With no command object for this slot, the delete stops here without a message.
  tresetclass* line = c.command<Slot::resetclass>();
  if (!line) return;
  line->commandText = "DELDEV=" + QByteArray::number(params::StrToIntDef(id.toString(), 0));
  // With the port closed Execute says so; the row stays and no success is claimed.
  const bool open = c.opencom->isOpen();
  line->Execute();
  if (!open) return;
  // The row is cleared, and success shown, as soon as Execute returns. This happens whenever the
  // port was open before the call.
  ClearTerminalRow(row);
  c.dialogs.messageBox(c.captions(Txt::MsgSuccess));
}

}  // namespace gx

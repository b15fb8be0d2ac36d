#include "terminals/kx2.h"

#include <algorithm>
#include <cmath>

#include "base/fields.h"
#include "codec/codec.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "link/opencom.h"
#include "terminals/tformope.h"

namespace gx {

namespace kx2 {

namespace {

constexpr int16_t le16(const Record& r, int at) { return int16_t(r[size_t(at)] | (r[size_t(at + 1)] << 8)); }

std::span<uint8_t> textField(Record& r, int at) { return {r.data() + at, size_t(kTextWidth)}; }
std::span<const uint8_t> textField(const Record& r, int at) { return {r.data() + at, size_t(kTextWidth)}; }

QString fieldText(const Record& r, const RecordField& f) {
  if (f.kind == FieldKind::Tenths) return params::FormatTenths(le16(r, f.offset));
  return params::UnpackTextZ(textField(r, f.offset), kTextWidth - 1);
}

// Tenths of a limit cell, truncated toward zero. The nudge keeps 25.3 from
// becoming 252.999... tenths; a value that does not fit 16 bits is refused
// rather than stored wrapped.
int16_t limitTenths(const QVariant& cell) {
  const double x = params::CellNumber(cell) * 10.0;
  const double t = std::trunc(x + (x < 0 ? -1e-7 : 1e-7));
  if (t < -32768.0 || t > 32767.0)
    throw params::ConversionError(QStringLiteral("'%1' is out of range -3276.8 to 3276.7").arg(params::CellText(cell)));
  return int16_t(t);
}

}  // namespace

Record PackRecordCells(const RecordCells& cells, const QString& intervalRefused) {
  Record r{};
  // Only a whole number of minutes that fits the byte is sent: 300 would
  // otherwise arrive as 44.
  bool ok = false;
  const int minutes = cells.interval.trimmed().toInt(&ok, 10);
  if (!ok || minutes < 0 || minutes > 255) throw params::ConversionError(intervalRefused.arg(cells.interval));
  r[0] = uint8_t(minutes);

  for (size_t i = 0; i < kRecordFields.size(); ++i) {
    const RecordField& f = kRecordFields[i];
    const QVariant& cell = cells.fields[i];
    if (f.kind == FieldKind::Tenths) {
      const int16_t v = limitTenths(cell);
      r[f.offset] = uint8_t(v & 0xFF);
      r[f.offset + 1u] = uint8_t((v >> 8) & 0xFF);
    } else {
      QString text = params::CellText(cell);
      if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
      params::PackTextZ(text, textField(r, f.offset), kTextWidth - 1);
    }
  }

  uint8_t recovery = 0;
  for (int row = 0; row < 2; ++row)
    if (cells.recovery[size_t(row)]) recovery |= uint8_t(1 << row);
  r[1] = recovery;
  return r;
}

RecordCells RecordAsCells(const Record& record) {
  RecordCells c;
  c.interval = QString::number(record[0]);
  for (size_t i = 0; i < kRecordFields.size(); ++i) c.fields[i] = fieldText(record, kRecordFields[i]);
  for (int row = 0; row < 2; ++row) c.recovery[size_t(row)] = bool(record[1] & (1 << row));
  return c;
}

Record PackRecord(const FieldAccess& fields, const QString& intervalRefused) {
  const QString grid = QString::fromLatin1(kPageGrid);
  RecordCells cells;
  cells.interval = fields.text(QString::fromLatin1(kIntervalCombo));
  for (size_t i = 0; i < kRecordFields.size(); ++i)
    cells.fields[i] = fields.cell(grid, kRecordFields[i].row, QString::fromLatin1(kRecordFields[i].pageColumn));
  for (int row = 0; row < 2; ++row)
    cells.recovery[size_t(row)] = fields.cell(grid, row, QString::fromLatin1(kRecoveryColumn)).toBool();
  return PackRecordCells(cells, intervalRefused);
}

void ShowRecordOnPage(FieldAccess& fields, const Record& record) {
  const RecordCells cells = RecordAsCells(record);
  fields.setText(QString::fromLatin1(kIntervalCombo), cells.interval);
  const QString grid = QString::fromLatin1(kPageGrid);
  fields.beginGridUpdate(grid);
  for (size_t i = 0; i < kRecordFields.size(); ++i)
    fields.setCell(grid, kRecordFields[i].row, QString::fromLatin1(kRecordFields[i].pageColumn), cells.fields[i]);
  for (int row = 0; row < 2; ++row)
    fields.setCell(grid, row, QString::fromLatin1(kRecoveryColumn), cells.recovery[size_t(row)]);
  fields.endGridUpdate(grid);
}

void ShowRecordInList(FieldAccess& fields, int row, const Record& record) {
  const QString grid = QString::fromLatin1(kListGrid);
  if (row < 0 || row >= fields.rowCount(grid)) return;
  fields.beginGridUpdate(grid);
  if (record[0] == kNoTerminal) {
    for (const char* name : {"tvcol_name0", "tvcol_name1"})
      fields.setCell(grid, row, QString::fromLatin1(name), QStringLiteral("-"));
  } else {
    const RecordCells cells = RecordAsCells(record);
    for (size_t i = 0; i < kRecordFields.size(); ++i)
      fields.setCell(grid, row, QString::fromLatin1(kRecordFields[i].listColumn), cells.fields[i]);
    fields.setCell(grid, row, QString::fromLatin1(kListInterval), cells.interval);
    for (size_t k = 0; k < 2; ++k) fields.setCell(grid, row, QString::fromLatin1(kListRecovery[k]), cells.recovery[k]);
  }
  fields.endGridUpdate(grid);
}

uint8_t PackSerialSetting(int baud, int parity, int dataBits, int stopBits) {
  uint8_t s = uint8_t(baud & 0x07);
  if (parity == 1) s |= 0x40;
  if (parity == 2) s |= 0x48;
  if (dataBits == 1) s |= 0x10;
  if (stopBits == 1) s |= 0x20;
  return s;
}

void ShowSerialSetting(FieldAccess& fields, uint8_t setting) {
  const QString baud = QString::fromLatin1(kBaudCombo);
  const int index = setting & 0x07;
  if (index < fields.itemCount(baud)) fields.setIndex(baud, index);
  fields.setIndex(QString::fromLatin1(kDataBitsCombo), (setting & 0x10) ? 1 : 0);
  fields.setIndex(QString::fromLatin1(kStopBitsCombo), (setting & 0x20) ? 1 : 0);
  fields.setIndex(QString::fromLatin1(kParityCombo), (setting & 0x40) ? ((setting & 0x08) ? 2 : 1) : 0);
}

int TerminalNumber(const QString& text) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok, 10);
  if (!ok) return params::StrToInt(text);  // throws the conversion error of a non-number
  // The whole number counts: 65537 is no terminal 1, and 0 addresses below the area.
  return n >= kFirstTerminal && n <= kLastTerminal ? int(n) : 0;
}

}  // namespace kx2

// ---- tsingleregisterKx2

tsingleregisterKx2::tsingleregisterKx2(CommForm& form) : tsingleregisterKx2(form, "registerKX2 cmd", 2) {}

tsingleregisterKx2::tsingleregisterKx2(CommForm& form, const char* course, int total)
    : tctncmdhc(form), course_(QString::fromLatin1(course)) {
  total_ = uint8_t(total);
  retryEnabled_ = 1;
  retryLimit_ = 3;
  readStaging_.fill(0xFF);
  writeStaging_.fill(0xFF);
  lastRecord_.fill(0xFF);
}

void tsingleregisterKx2::SetReadRequest() {
  frame_.command = cmd::BlockRead;
  frame_.setLength(0);
}

void tsingleregisterKx2::SetWriteRequest() {
  frame_.command = cmd::BlockWrite;
  frame_.setLength(kx2::kBlockSize);
}

void tsingleregisterKx2::ReadTerminal() {
  writeEnded = nullptr;
  SetReadRequest();
  StartStream();
}

bool tsingleregisterKx2::PackShown() {
  return params::ShowConversionErrors(form_.dialogs, [this] { PackTerminalRecord(); });
}

bool tsingleregisterKx2::WriteTerminal() {
  // The page is packed once, before anything is sent: a value that cannot be
  // stored stops the write with its message and no block leaves.
  if (!PackShown()) return false;
  SetWriteRequest();
  StartStream();
  return true;
}

void tsingleregisterKx2::WriteBytes(std::span<const uint8_t> bytes) {
  writeStaging_.fill(0xFF);
  std::copy_n(bytes.begin(), std::min(bytes.size(), writeStaging_.size()), writeStaging_.begin());
  SetWriteRequest();
  StartStream();
}

void tsingleregisterKx2::PackTerminalRecord() {
  const kx2::Record r = kx2::PackRecord(form_.fields, form_.captions(Txt::MsgIntervalRange));
  std::copy(r.begin(), r.end(), writeStaging_.begin());
}

void tsingleregisterKx2::PrepareReadRecord() { readStaging_.fill(0xFF); }

void tsingleregisterKx2::FillRequest() {
  SetAddress(kx2::thAddress(terminal_, current_));
  if (frame_.command == cmd::BlockWrite) CopyWriteBlock();
}

void tsingleregisterKx2::CopyWriteBlock() {
  // The last block carries the rest of the record (74 bytes), the others 256.
  const int from = (current_ - 1) * kx2::kBlockSize;
  const int count = std::min(kx2::kBlockSize, kx2::kRecordSize - from);
  for (int i = 0; i < count; ++i) frame_.dataAt(i + 1) = writeStaging_[size_t(from + i)];
}

void tsingleregisterKx2::OnAnswer() {
  // A write block the gateway did not accept (its verdict byte is not 1)
  // makes the whole write a failure.
  const bool refused = frame_.command == cmd::BlockWrite && answer().at(1) != 1;
  form_.showinf.ShowProgress(course_, current_, refused ? QStringLiteral("error") : QStringLiteral("normal"), total_);
  if (readAll_) form_.SetReadAllWatchdog(true);
  if (refused) MarkRecordFailed();
  if (frame_.command != cmd::BlockRead) return;
  if (current_ == 1) PrepareReadRecord();
  if (current_ == total_) {
    if (!AnswerCarries(kx2::kRecordSize - (current_ - 1) * kx2::kBlockSize)) return;
    // The record is whole only when every earlier block arrived; a half
    // record would mix in what an earlier read left in the staging.
    if (failed_ == 0) ShowTerminalRecord();
  } else {
    if (AnswerCarries(kx2::kBlockSize)) StoreReadBlock();
  }
}

void tsingleregisterKx2::StoreReadBlock() {
  const AnswerData data = answer();
  const int at = (current_ - 1) * kx2::kBlockSize;
  for (int k = 1; k <= kx2::kBlockSize && at + k - 1 < kx2::kRecordSize; ++k)
    readStaging_[size_t(at + k - 1)] = data.at(k);
}

void tsingleregisterKx2::ShowTerminalRecord() {
  const AnswerData data = answer();
  const int at = (current_ - 1) * kx2::kBlockSize;
  for (int k = 1; at + k - 1 < kx2::kRecordSize; ++k) readStaging_[size_t(at + k - 1)] = data.at(k);
  std::copy(readStaging_.begin(), readStaging_.end(), lastRecord_.begin());
  if (onRecord) onRecord(terminal_, lastRecord_);
  if (!readAll_)
    kx2::ShowRecordOnPage(form_.fields, lastRecord_);
  else if (terminal_ <= readAllLimit_)
    listRowDue_ = terminal_ - 1;  // another terminal follows: its request goes first
  else
    kx2::ShowRecordInList(form_.fields, terminal_ - 1, lastRecord_);
}

void tsingleregisterKx2::OnResponse(const uint8_t* bytes, int length) {
  listRowDue_ = -1;
  tctncmdhc::OnResponse(bytes, length);
  // The next terminal's request is on its way; the window fills the row
  // while its answer is on the wire.
  if (listRowDue_ >= 0) kx2::ShowRecordInList(form_.fields, listRowDue_, lastRecord_);
  listRowDue_ = -1;
}

void tsingleregisterKx2::Advance() {
  if (!running_ || current_ < total_ || !readAll_) {
    tctncmdhc::Advance();
    return;
  }
  // A terminal of a read-all is complete. Finish asks for the next one; the
  // buttons stay locked until the read-all ends (or could not go on), rather
  // than flickering free between two terminals.
  current_ = 0;
  running_ = 0;
  Finish();
  if (!readAll_) form_.UnlockUi();
}

void tsingleregisterKx2::TellWriteEnded(OperationOutcome outcome) {
  if (!writeEnded || frame_.command != cmd::BlockWrite) return;
  const auto tell = std::move(writeEnded);
  writeEnded = nullptr;
  tell(outcome);
}

void tsingleregisterKx2::Finish() {
  if (!readAll_) {
    tctncmdhc::Finish();
    TellWriteEnded(failed_ == 0 ? OperationOutcome::Success : OperationOutcome::Failed);
    return;
  }
  // A terminal that could not be read leaves its row empty; the others are read.
  if (failed_)
    ++skippedTerminals_;
  else
    ++readTerminals_;
  NextTerminal();
}

void tsingleregisterKx2::ReadAllTerminals() {
  terminal_ = kx2::kFirstTerminal;
  readAll_ = 1;
  skippedTerminals_ = 0;
  readTerminals_ = 0;
  form_.SetReadAllWatchdog(true);
  SetReadRequest();
  StartStream();
  if (!form_.opencom->isOpen()) AbandonReadAll();
}

void tsingleregisterKx2::NextTerminal() {
  if (terminal_ > readAllLimit_) {
    terminal_ = 0;
    readAll_ = 0;
    if (skippedTerminals_ == 0)
      form_.dialogs.messageBox(QStringLiteral("All records to read"));
    else
      form_.dialogs.messageBox(form_.captions(Txt::MsgTerminalsSkipped).arg(skippedTerminals_).arg(readAllLimit_ + 1));
    form_.fields.setValue(QStringLiteral("pb1"), 0);
    form_.SetReadAllWatchdog(false);
    return;
  }
  ++terminal_;
  form_.fields.setText(QStringLiteral("rzstspn3"), QStringLiteral("current reg/all:") + QString::number(terminal_ - 1) +
                                                       QLatin1Char('/') + QString::number(readAllLimit_));
  StartStream();
  if (!form_.opencom->isOpen()) AbandonReadAll();
}

void tsingleregisterKx2::AbandonReadAll() {
  // Execute has reported the closed port, stopped the watchdog and released the buttons.
  readAll_ = 0;
  terminal_ = 0;
  running_ = 0;
  current_ = 0;
}

void tsingleregisterKx2::StopReadAll() {
  const bool wasReading = readAll_ != 0;
  readAll_ = 0;
  terminal_ = 0;
  form_.fields.setValue(QStringLiteral("pb1"), 0);
  form_.SetReadAllWatchdog(false);
  if (!wasReading) return;
  // The block on its way is no longer awaited: its answer reaches nobody, no
  // further block is asked for, and no record or success follows the stop.
  AbandonStream();
}

void tsingleregisterKx2::StopByUser() {
  const bool wasReading = readAll_ != 0;
  StopReadAll();
  if (!wasReading) return;
  form_.fields.setText(QStringLiteral("rzstspn3"),
                       form_.captions(Txt::TxtReadStopped)
                           .arg(form_.captions(Txt::MsgTerminalsKept).arg(readTerminals_).arg(readAllLimit_ + 1)));
}

QString tsingleregisterKx2::EndOnPortLoss() {
  if (!readAll_) {
    const QString said = tctncmdhc::EndOnPortLoss();
    TellWriteEnded(OperationOutcome::Failed);
    return said;
  }
  StopReadAll();
  return form_.captions(Txt::MsgTerminalsKept).arg(readTerminals_).arg(readAllLimit_ + 1);
}

void tsingleregisterKx2::OnTimeout() {
  const bool givingUp = !(retryEnabled_ && retryCount_ < retryLimit_);
  if (givingUp && readAll_) {
    // Every try of this block went unanswered: the gateway has stopped
    // answering. The read-all ends here and says how far it got.
    AbandonStream();
    AbandonReadAll();
    form_.SetReadAllWatchdog(false);
    form_.fields.setValue(QStringLiteral("pb1"), 0);
    form_.UnlockUi();
    form_.dialogs.messageBox(form_.captions(Txt::MsgGatewaySilentTerminals).arg(readTerminals_).arg(readAllLimit_ + 1));
    return;
  }
  tctncmdhc::OnTimeout();
  if (!givingUp) {
    // The block asked for again, so the user sees what is being waited for.
    form_.fields.setText(
        QStringLiteral("rzstspn3"),
        form_.captions(Txt::TxtAskingAgain).arg(current_).arg(total_).arg(retryCount_).arg(retryLimit_));
    return;
  }
  // The time-out has been reported: the watchdog's call comes while the
  // request is still awaited, and nothing must go on resending.
  awaiting_ = false;
  TellWriteEnded(OperationOutcome::TimedOut);
}

// ---- tSlaveKx2

tSlaveKx2::tSlaveKx2(CommForm& form) : tsingleregisterKx2(form, "registerKX1 cmd", 1) {}

void tSlaveKx2::PackTerminalRecord() {
  const FieldAccess& f = form_.fields;
  const int baud = f.index(QString::fromLatin1(kx2::kBaudCombo));
  // No baud rate chosen would send 0xFF: every bit set, bit 7 included.
  if (baud < 0) throw params::ConversionError(form_.captions(Txt::MsgNoBaudRate));
  // Only the first byte means something; the rest of the block stays erased.
  writeStaging_.fill(0xFF);
  writeStaging_[0] = kx2::PackSerialSetting(baud, f.index(QString::fromLatin1(kx2::kParityCombo)),
                                            f.index(QString::fromLatin1(kx2::kDataBitsCombo)),
                                            f.index(QString::fromLatin1(kx2::kStopBitsCombo)));
}

void tSlaveKx2::FillRequest() {
  SetAddress(kx2::rsAddress(terminal_, current_));
  if (frame_.command != cmd::BlockWrite) return;
  for (int i = 0; i < kx2::kBlockSize; ++i) frame_.dataAt(i + 1) = writeStaging_[size_t(i)];
}

void tSlaveKx2::PrepareReadRecord() {
  const AnswerData data = answer();
  readStaging_.fill(0xFF);
  for (int k = 1; k <= kx2::kBlockSize; ++k) readStaging_[size_t(k - 1)] = data.at(k);
  kx2::ShowSerialSetting(form_.fields, readStaging_[0]);
}

void tSlaveKx2::OnAnswer() {
  const bool refused = frame_.command == cmd::BlockWrite && answer().at(1) != 1;
  form_.showinf.ShowProgress(course_, current_, refused ? QStringLiteral("error") : QStringLiteral("normal"), total_);
  if (refused) MarkRecordFailed();
  if (frame_.command == cmd::BlockRead && current_ == 1 && AnswerCarries(1)) PrepareReadRecord();
}

// ---- tSlaveKx2test

tSlaveKx2test::tSlaveKx2test(CommForm& form) : tsingleregisterKx2(form, "registerKX2 cmd", 1) {}

// ---- the terminal pages' buttons

namespace {

// The number check of the terminal buttons; 0 when the action must stop
// (its message has been shown).
int CheckedTerminal(CommForm& comm, const char* combo) {
  int n = 0;
  if (!params::ShowConversionErrors(comm.dialogs,
                                    [&] { n = kx2::TerminalNumber(comm.fields.text(QString::fromLatin1(combo))); }))
    return 0;
  if (n == 0) comm.dialogs.messageDialog(QStringLiteral("out of range"));
  return n;
}

template <class T>
void StartTerminalTransfer(CommForm& comm, T* object, const char* combo, bool write) {
  if (!object || !DebugGatePasses(comm)) return;
  const int n = CheckedTerminal(comm, combo);
  if (n == 0) return;
  if (!write) {
    comm.LockUi();
    object->setTerminal(uint16_t(n));
    object->ReadTerminal();
    return;
  }
  // With the gateway log on, the write is recorded with the gateway it went to.
  const auto send = [&comm, object, n](const GatewayIdentity* id) {
    comm.LockUi();
    object->setTerminal(uint16_t(n));
    object->writeEnded = nullptr;
    if (id)
      object->writeEnded = [&comm, identity = *id, n](OperationOutcome outcome) {
        OperationReport r;
        r.operation = Operation::TerminalWrite;
        r.outcome = outcome;
        r.port = comm.portName();
        r.identity = identity;
        r.detail = QStringLiteral("terminal %1").arg(n);
        r.message = comm.fields.text(QStringLiteral("rzstspn3"));
        comm.Record(r);
      };
    if (!object->WriteTerminal()) {
      object->writeEnded = nullptr;
      comm.UnlockUi();
    }
  };
  if (!comm.recorder || !comm.opencom->isOpen()) {
    send(nullptr);
    return;
  }
  comm.IdentifyThen([send](const GatewayIdentity& id) { send(&id); });
}

}  // namespace

void ReadKxTh(CommForm& comm) {
  StartTerminalTransfer(comm, comm.command<Slot::singleregisterKx2>(), "RzComboBox1", false);
}

void WriteKxTh(CommForm& comm) {
  StartTerminalTransfer(comm, comm.command<Slot::singleregisterKx2>(), "RzComboBox1", true);
}

void ReadKxRs(CommForm& comm) { StartTerminalTransfer(comm, comm.command<Slot::SlaveKx2>(), "ComboBox2", false); }

void WriteKxRs(CommForm& comm) { StartTerminalTransfer(comm, comm.command<Slot::SlaveKx2>(), "ComboBox2", true); }

void ReadAllTerminalsOf(CommForm& comm) {
  tsingleregisterKx2* reader = comm.command<Slot::singleregisterKx2>();
  if (!reader || !DebugGatePasses(comm)) return;
  // With the port closed the list keeps what it shows; the read reports the port.
  if (comm.opencom->isOpen())
    if (tformope* ope = comm.commands().formope()) ope->ClearTerminalList();
  comm.LockUi();
  reader->ReadAllTerminals();
}

void StopReadingTerminals(CommForm& comm) {
  tsingleregisterKx2* reader = comm.command<Slot::singleregisterKx2>();
  if (!reader) return;
  const bool wasReading = reader->readingAll();
  reader->StopByUser();
  // Another command's exchange keeps its lock.
  if (wasReading || !comm.AnyAwaiting()) comm.UnlockUi();
}

}  // namespace gx

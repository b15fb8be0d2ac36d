#include "terminals/singleregister.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "base/captionset.h"
#include "base/fields.h"
#include "codec/codec.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "link/opencom.h"
#include "terminals/tformope.h"

namespace gx {

namespace firstgen {

namespace {

// A channel field of the record: where channel c's bytes start, how many,
// and which channels have it.
enum class Kind { Input, Tenths, Attrib, Seconds, Text };
struct Field {
  Col col;
  int at;
  int width;
  Kind kind;
  int packedUpTo;    // channels written: 8 for all of the type, 4 for 1 … min(4, n)
  int unpackedUpTo;  // channels read back
};
constexpr Field kFields[] = {
    {Type, kInputAt, 1, Kind::Input, 8, 8},
    {Max, kMaxAt, 2, Kind::Tenths, 8, 4},
    {Min, kMinAt, 2, Kind::Tenths, 8, 4},
    {High, kHighAt, 2, Kind::Tenths, 4, 4},
    {Low, kLowAt, 2, Kind::Tenths, 4, 4},
    {Recovery, kAttribAt, 1, Kind::Attrib, 8, 8},
    {Time, kTimeAt, 2, Kind::Seconds, 8, 8},
    {Name, kNameAt, kTextWidth, Kind::Text, 8, 8},
    {HighSms, kHighSmsAt, kTextWidth, Kind::Text, 8, 8},
    {LowSms, kLowSmsAt, kTextWidth, Kind::Text, 8, 4},
    {RecoverySms, kRecoverySmsAt, kTextWidth, Kind::Text, 8, 8},
};

int fieldStart(const Field& f, int channel) { return f.at + f.width * (channel - 1); }

void putLe16(Record& r, int at, int v) {
  r[size_t(at)] = uint8_t(v & 0xFF);
  r[size_t(at + 1)] = uint8_t((v >> 8) & 0xFF);
}

// Signed tenths of a number cell; a value the 16 bits cannot hold is refused
// rather than stored wrapped.
void putTenths(Record& r, int at, const QVariant& cell) {
  if (params::CellIsNull(cell)) return;
  const double x = params::StrToFloat(cell.toString()) * 10.0;
  const double t = std::trunc(x + (x < 0 ? -1e-7 : 1e-7));  // 25.3 is 253 tenths, not 252.99…
  if (t < INT16_MIN || t > INT16_MAX)
    throw params::ConversionError(QStringLiteral("'%1' is out of range").arg(cell.toString()));
  putLe16(r, at, int(t));
}

void putSeconds(Record& r, int at, const QVariant& cell) {
  if (params::CellIsNull(cell)) return;
  const int v = params::StrToInt(cell.toString());
  if (v < 0 || v > 0xFFFF)
    throw params::ConversionError(QStringLiteral("'%1' is out of range 0-65535").arg(cell.toString()));
  putLe16(r, at, v);
}

// Whole characters only: a double-byte character is never cut in two.
void putText(Record& r, int at, const QVariant& cell) {
  const QByteArray b = params::DeviceBytesWithin(params::CellText(cell), kTextWidth);
  std::copy(b.begin(), b.end(), r.begin() + at);
}

QString textAt(const Record& r, int at, int width) {
  QByteArray out;
  for (int i = 0; i < width; ++i) {
    const uint8_t c = r[size_t(at + i)];
    if (c == kNotSet || c == 0x00) break;
    out.append(char(c));
  }
  return params::FromDevice(out);
}

bool isChecked(const QVariant& cell) { return !params::CellIsNull(cell) && cell.toBool(); }

}  // namespace

int ChannelCount(int type) {
  switch (type) {
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 8;
    default:
      return 0;
  }
}

uint8_t TypeCode(int type) { return type > 0 ? uint8_t(type + 2) : 0; }

int TypeOfCode(uint8_t code) {
  switch (code) {
    case 0:
    case kNotSet:
      return 0;
    case 3:  // what a KX-B write stores: read back as KX-B
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    default:
      return -1;
  }
}

Record PackRecord(const Head& head, std::span<const ChannelCells> channels, const Captions& captions) {
  Record r;
  r.fill(kNotSet);
  if (head.mode) r[kModeAt] = *head.mode;
  r[kNumberAt] = head.number;
  r[kTypeAt] = TypeCode(head.type);
  const int n = std::min<int>(ChannelCount(head.type), int(channels.size()));
  if (n == 0) return r;  // a transparent terminal has its head only
  std::fill(r.begin() + kInputAt, r.begin() + kInputAt + kMaxChannels, uint8_t(0));
  std::fill(r.begin() + kHighAt, r.begin() + kAttribAt, uint8_t(0));  // both limit tables
  for (int c = 1; c <= n; ++c) {
    const ChannelCells& cells = channels[size_t(c - 1)];
    for (const Field& f : kFields) {
      if (c > f.packedUpTo) continue;
      const int at = fieldStart(f, c);
      const QVariant& cell = cells[size_t(f.col)];
      switch (f.kind) {
        case Kind::Input:
          r[size_t(at)] = params::InputTypeCode(cell, captions);
          break;
        case Kind::Tenths:
          putTenths(r, at, cell);
          break;
        case Kind::Attrib:
          r[size_t(at)] =
              uint8_t((isChecked(cells[Recovery]) ? kRecoveryBit : 0) | (isChecked(cells[Relay1]) ? kRelay1Bit : 0) |
                      (isChecked(cells[Relay2]) ? kRelay2Bit : 0));
          break;
        case Kind::Seconds:
          putSeconds(r, at, cell);
          break;
        case Kind::Text:
          putText(r, at, cell);
          break;
      }
    }
  }
  return r;
}

namespace {

// The value a field of channel c shows, or nothing when the field is not
// read back or its bytes say "not set".
std::optional<QVariant> unpackField(const Record& r, const Field& f, int channel, const Captions& captions) {
  const int at = fieldStart(f, channel);
  switch (f.kind) {
    case Kind::Input: {
      const uint8_t code = r[size_t(at)];
      if (code == kNotSet) return std::nullopt;
      return QVariant(params::InputTypeName(code & 0x0F, captions));
    }
    case Kind::Tenths:
      return QVariant(params::FormatTenths(int16_t(r[size_t(at)] | (r[size_t(at + 1)] << 8))));
    case Kind::Attrib:
      return std::nullopt;  // the three boxes: see UnpackChannel
    case Kind::Seconds:
      if (r[size_t(at)] == kNotSet && r[size_t(at + 1)] == kNotSet) return std::nullopt;
      return QVariant(QString::number(r[size_t(at)] | (r[size_t(at + 1)] << 8)));
    case Kind::Text:
      return QVariant(textAt(r, at, f.width));
  }
  return std::nullopt;
}

}  // namespace

ChannelTexts UnpackChannel(const Record& record, int type, int channel, const Captions& captions) {
  ChannelTexts out;
  if (channel < 1 || channel > ChannelCount(type)) return out;
  for (const Field& f : kFields) {
    if (channel > f.unpackedUpTo) continue;
    if (f.kind == Kind::Attrib) {
      const uint8_t a = record[size_t(fieldStart(f, channel))];
      // Only a set bit ticks its box; the boxes were cleared before.
      if (a & kRecoveryBit) out.cells[Recovery] = QVariant(true);
      if (a & kRelay1Bit) out.cells[Relay1] = QVariant(true);
      if (a & kRelay2Bit) out.cells[Relay2] = QVariant(true);
      continue;
    }
    if (auto v = unpackField(record, f, channel, captions)) out.cells[size_t(f.col)] = *v;
  }
  return out;
}

QStringList TypeChoices(int type, int row, const Captions& tr) {
  const QString disable = tr(Txt::TxtDisable);
  const QStringList analog{QStringLiteral("0~5V"), QStringLiteral("4~20mA"), disable};
  const QStringList digital{QStringLiteral("NO"), QStringLiteral("NC"), disable};
  if (row < 0 || row >= ChannelCount(type)) return {};
  if (type == 1 || type == 2) {
    if (row == 0) return {tr(Txt::TxtTemperature), disable};
    if (row == 1) return {tr(Txt::TxtHumidity), disable};
    return analog;
  }
  return row < 4 ? analog : digital;
}

}  // namespace firstgen

using namespace firstgen;

namespace {

const QString kGrid = QStringLiteral("onehalf");

QString column(Col c) { return QString::fromLatin1(kChannelColumns[size_t(c)].grid); }

// The number a cell holds, if it holds one.
std::optional<double> cellNumber(const QVariant& cell) {
  if (params::CellIsNull(cell)) return std::nullopt;
  const QString t = cell.toString().trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (ok && std::isfinite(v)) return v;
  return std::nullopt;
}

std::optional<double> textNumber(const QString& text) { return cellNumber(QVariant(text)); }

}  // namespace

tsingleregister::tsingleregister(CommForm& form) : thcregister(form) {
  total_ = kBlocks;
  retryEnabled_ = 0;
  record_.fill(kNotSet);
  // tmr3 is the write streams' feedback poll; its expiry is reported here.
  form.tmr3->onTick = [this] { FeedbackTimeout(); };
}

void tsingleregister::SetReadRequest() {
  frame_.command = cmd::BlockRead;
  frame_.setLength(0);
  record_.fill(kNotSet);
  blocksSeen_ = 0;
}

void tsingleregister::SetWriteRequest() {
  frame_.command = cmd::BlockWrite;
  frame_.setLength(kBlockSize);
}

void tsingleregister::FillRequest() {
  SetAddress(BlockAddress(terminal_, current_));
  if (frame_.command == cmd::BlockWrite) PackBlock(current_);
}

void tsingleregister::PackBlock(int b) {
  if (b < 1 || b > kBlocks) return;
  std::copy_n(record_.begin() + (b - 1) * kBlockSize, kBlockSize, frame_.data.begin());
}

QVariant tsingleregister::GridCell(int row, Col col) const { return form_.fields.cell(kGrid, row, column(col)); }

bool tsingleregister::PrepareWrite() {
  FieldAccess& f = form_.fields;
  return params::ShowConversionErrors(form_.dialogs, [&] {
    Head head;
    const int type = f.index(QStringLiteral("cbb118"));
    head.type = type;
    head.number = uint8_t(params::StrToInt(f.text(QStringLiteral("cbb117"))));
    const QString edt67 = QStringLiteral("edt67");
    if (f.isEnabled(edt67)) {
      const QString t = f.text(edt67).trimmed();
      if (!t.isEmpty()) {
        const int v = params::StrToInt(t);
        if (v < 0 || v > 0xFF) throw params::ConversionError(QStringLiteral("'%1' is out of range 0-255").arg(t));
        head.mode = uint8_t(v);
      }
    } else if (f.index(QStringLiteral("cbb116")) == 0) {
      head.mode = kNotSet;
    } else {
      // Master polling without a period of its own: the mode's item number,
      // which no period (10 … 200 s) takes.
      head.mode = uint8_t(1);
    }
    std::array<ChannelCells, kMaxChannels> channels;
    for (int row = 0; row < ChannelCount(type); ++row)
      for (size_t c = 0; c < kChannelColumns.size(); ++c) channels[size_t(row)][c] = GridCell(row, Col(c));
    record_ = PackRecord(head, channels, form_.captions);
  });
}

void tsingleregister::ShowSlaveType(int type) {
  FieldAccess& f = form_.fields;
  showingType_ = true;
  f.setIndex(QStringLiteral("cbb118"), type);
  showingType_ = false;
  f.setVisible(QStringLiteral("cxgrd1"), type != 0);
}

void tsingleregister::ClearChannelRows(int type) {
  FieldAccess& f = form_.fields;
  const int n = ChannelCount(type);
  if (n == 0) return;
  f.beginGridUpdate(kGrid);
  for (int row = 0; row < n; ++row)
    for (size_t c = 0; c < kChannelColumns.size(); ++c) {
      QVariant v;
      switch (Col(c)) {
        case Address:
        case Max:
        case Min:
        case High:
        case Low:
        case Time:
          v = 0;
          break;
        case Recovery:
        case Relay1:
        case Relay2:
          v = false;
          break;
        default:
          v = QString();
          break;
      }
      f.setCell(kGrid, row, column(Col(c)), v);
    }
  f.endGridUpdate(kGrid);
}

void tsingleregister::UnpackBlock(int b) {
  if (b < 1 || b > kBlocks || !AnswerCarries(kBlockSize)) return;
  const AnswerData data = answer();
  for (int i = 0; i < kBlockSize; ++i) record_[size_t((b - 1) * kBlockSize + i)] = data.at(i + 1);
  blocksSeen_ |= 1u << (b - 1);
  if (b == 1) {
    int type = TypeOfCode(record_[kTypeAt]);
    if (type < 0) {
      form_.showinf.ShowReceiveStatus(QStringLiteral("unknown slave type ") + QString::number(record_[kTypeAt]));
      type = 0;
    }
    readType_ = type;
    ShowSlaveType(type);
    ClearChannelRows(type);
    if (tformope* ope = form_.commands().formope()) ope->ApplyMappingAddresses(terminal_, type);
  }
  ShowFields(b);
}

void tsingleregister::ShowFields(int block) {
  const int n = ChannelCount(readType_);
  if (n == 0) return;
  FieldAccess& f = form_.fields;
  const Captions& tr = form_.captions;
  f.beginGridUpdate(kGrid);
  for (int c = 1; c <= n; ++c) {
    for (const Field& field : kFields) {
      if (c > field.unpackedUpTo) continue;
      const int first = fieldStart(field, c);
      const int last = first + field.width - 1;
      // A text split over two blocks shows its first part with the first
      // block and all of it with the second, never a tail without its head.
      if (block < BlockOf(first) || block > BlockOf(last)) continue;
      if (!(blocksSeen_ & (1u << (BlockOf(first) - 1)))) continue;
      if (field.kind == Kind::Attrib) {
        const uint8_t a = record_[size_t(first)];
        if (a & kRecoveryBit) f.setCell(kGrid, c - 1, column(Recovery), true);
        if (a & kRelay1Bit) f.setCell(kGrid, c - 1, column(Relay1), true);
        if (a & kRelay2Bit) f.setCell(kGrid, c - 1, column(Relay2), true);
        continue;
      }
      if (auto v = unpackField(record_, field, c, tr)) f.setCell(kGrid, c - 1, column(field.col), *v);
    }
  }
  f.endGridUpdate(kGrid);
}

void tsingleregister::OnAnswer() {
  // A write's answer carries the gateway's verdict: 1 took the block.
  const bool refused = frame_.command == cmd::BlockWrite && answer().at(1) != 1;
  form_.showinf.ShowProgress(QStringLiteral("register cmd"), current_,
                             refused ? QStringLiteral("error") : QStringLiteral("normal"), total_);
  if (refused) MarkRecordFailed();
  if (frame_.command == cmd::BlockRead) UnpackBlock(current_);
}

void tsingleregister::OnA0Response() { form_.dialogs.messageBox(form_.captions(Txt::MsgSuccess)); }

void tsingleregister::OnTimeout() {
  if (readAll_) {
    // A silent terminal is skipped; the read goes on with the next one,
    // unless the gateway has let several requests in a row go unanswered.
    EndListening();
    if (++unanswered_ >= kSilentLimit) {
      const int read = read_;
      StopRegisterRead();
      form_.UnlockUi();
      form_.dialogs.messageBox(form_.captions(Txt::MsgGatewaySilentTerminals).arg(read).arg(readAllLimit_));
      return;
    }
    NextRegisterConfig();
    return;
  }
  thcregister::OnTimeout();
}

void tsingleregister::Advance() {
  thcregister::Advance();
  // The next terminal of a read-all has started under the lock the finished
  // one just released: keep the buttons locked until the whole read ends.
  if (readAll_ && running_) form_.LockUi();
}

void tsingleregister::Finish() {
  if (readAll_) {
    NextRegisterConfig();
    return;
  }
  thcregister::Finish();
}

void tsingleregister::ReadAllRegisterConfigs() {
  if (tformope* ope = form_.commands().formope()) ope->ClearPlacedRows();
  terminal_ = kFirstTerminal;
  readAll_ = 1;
  skipped_ = 0;
  read_ = 0;
  unanswered_ = 0;
  SetReadRequest();
  StartStream();
  if (!awaiting_) StopRegisterRead();  // the port is closed: Execute has said so
}

void tsingleregister::NextRegisterConfig() {
  // Only a terminal whose record arrived whole and that the gateway has
  // configured goes into the list: a silent or unwritten number would show
  // another terminal's channels, or fill the list with empty slots.
  if (!RecordComplete()) {
    ++skipped_;
  } else {
    ++read_;
    if (record_[kTypeAt] != kNotSet)
      if (tformope* ope = form_.commands().formope()) ope->PlaceTerminalRow(terminal_);
  }
  if (terminal_ < readAllLimit_) {
    ++terminal_;
    form_.fields.setText(QStringLiteral("rzstspn3"), QStringLiteral("current reg/all:") +
                                                         QString::number(terminal_ - 1) + QLatin1Char('/') +
                                                         QString::number(readAllLimit_));
    record_.fill(kNotSet);
    blocksSeen_ = 0;
    StartStream();
    if (!awaiting_) StopRegisterRead();
    return;
  }
  terminal_ = 0;
  readAll_ = 0;
  // A last terminal that stayed silent ends here, not in Advance: release the buttons.
  form_.UnlockUi();
  // Terminals that could not be read are said, not hidden behind the end message.
  if (skipped_ == 0)
    form_.dialogs.messageBox(QStringLiteral("All records to read"));
  else
    form_.dialogs.messageBox(form_.captions(Txt::MsgTerminalsSkipped).arg(skipped_).arg(readAllLimit_));
  form_.fields.setValue(QStringLiteral("pb1"), 0);
}

void tsingleregister::StopRegisterRead() {
  readAll_ = 0;
  terminal_ = 0;
  // The stream ends too: the answer still on its way is no longer awaited,
  // so it neither shows a block nor sends the next one for terminal 0.
  AbandonStream();
  form_.fields.setValue(QStringLiteral("pb1"), 0);
}

void tsingleregister::StopByUser() {
  const int read = read_;
  StopRegisterRead();
  form_.fields.setText(
      QStringLiteral("rzstspn3"),
      form_.captions(Txt::TxtReadStopped).arg(form_.captions(Txt::MsgTerminalsKept).arg(read).arg(readAllLimit_)));
}

QString tsingleregister::EndOnPortLoss() {
  if (!readAll_) return thcregister::EndOnPortLoss();
  const int read = read_;
  StopRegisterRead();
  return form_.captions(Txt::MsgTerminalsKept).arg(read).arg(readAllLimit_);
}

bool tsingleregister::CheckHighLimit(int row, const QString& text) const {
  const auto max = cellNumber(GridCell(row, Max));
  const auto min = cellNumber(GridCell(row, Min));
  const auto v = textNumber(text);
  return max && min && v && *max >= *min && *max >= *v && *v >= *min;
}

bool tsingleregister::CheckLowLimit(int row, const QString& text) const {
  const auto high = cellNumber(GridCell(row, High));
  const auto min = cellNumber(GridCell(row, Min));
  const auto v = textNumber(text);
  return high && min && v && *high >= *min && *high >= *v && *v >= *min;
}

bool tsingleregister::CheckMaximum(int row, const QString& text) const {
  const auto v = textNumber(text);
  if (!v) return false;
  for (Col c : {Min, High, Low})
    if (const auto other = cellNumber(GridCell(row, c)); other && *v < *other) return false;
  return true;
}

bool tsingleregister::CheckMinimum(int row, const QString& text) const {
  const auto v = textNumber(text);
  if (!v) return false;
  for (Col c : {Max, High, Low})
    if (const auto other = cellNumber(GridCell(row, c)); other && *v > *other) return false;
  return true;
}

void tsingleregister::FeedbackTimeout() {
  form_.tmr3->setEnabled(false);
  bool wasListening = false;
  for (Slot s : {Slot::singleregister, Slot::singleregisterKx2})
    if (ttimerrequire* o = form_.commands().waiter(s); o && o->listening()) {
      o->StopListening();
      wasListening = true;
    }
  // While the last block still waits for its answer, its own time-out
  // reports and releases the buttons.
  if (!wasListening || form_.AnyAwaiting()) return;
  form_.dialogs.messageDialog(QStringLiteral("     feedback time out   "));
  form_.UnlockUi();
}

// ---- the page's buttons

namespace {

// The terminal number of cbb117, or nothing after the message.
std::optional<int> chosenTerminal(CommForm& comm, const QString& refusal) {
  int n = 0;
  if (!params::ShowConversionErrors(comm.dialogs,
                                    [&] { n = params::StrToInt(comm.fields.text(QStringLiteral("cbb117"))); }))
    return std::nullopt;
  // Numbers outside the register area would read or overwrite other memory
  // of the gateway (from terminal 127 on, its history records).
  if (n < kFirstTerminal || n > kLastTerminal) {
    comm.dialogs.messageDialog(refusal);
    return std::nullopt;
  }
  return n;
}

}  // namespace

void ReadRegisterConfig(CommForm& comm) {
  tsingleregister* sr = comm.command<Slot::singleregister>();
  if (!sr || !DebugGatePasses(comm)) return;
  const auto n = chosenTerminal(comm, QStringLiteral("   out of range      "));
  if (!n) return;
  comm.LockUi();
  sr->SetReadRequest();
  sr->setTerminalNumber(uint16_t(*n));
  sr->StartStream();
}

void WriteRegisterConfig(CommForm& comm) {
  tsingleregister* sr = comm.command<Slot::singleregister>();
  if (!sr || !DebugGatePasses(comm)) return;
  const auto n = chosenTerminal(comm, QStringLiteral("out of range"));
  if (!n || !sr->PrepareWrite()) return;
  comm.LockUi();
  sr->SetWriteRequest();
  sr->setTerminalNumber(uint16_t(*n));
  sr->StartStream();
}

void ReadAllRegisterConfigsOf(CommForm& comm) {
  tsingleregister* sr = comm.command<Slot::singleregister>();
  if (!sr || !DebugGatePasses(comm)) return;
  comm.LockUi();
  sr->ReadAllRegisterConfigs();
}

void StopRegisterConfigs(CommForm& comm) {
  // Stop ends this read-all only; another transfer keeps its lock.
  tsingleregister* sr = comm.command<Slot::singleregister>();
  if (!sr || !sr->readingAll()) return;
  sr->StopByUser();
  comm.UnlockUi();
}

}  // namespace gx

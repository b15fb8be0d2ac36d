#pragma once
// Second-generation terminals: the KX-TH record (330 bytes, two blocks) and
// the KX-RS serial setting (one byte) that the gateway keeps for each
// terminal number 1 to 100, the read of all terminals into the terminal list,
// and what the terminal pages' buttons do with them.
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/commands.h"
#include "engine/operationrecorder.h"

namespace gx {

class FieldAccess;

namespace kx2 {

inline constexpr int kFirstTerminal = 1;
inline constexpr int kLastTerminal = 100;
inline constexpr int kBlockSize = 256;

// KX-TH record: byte 0 upload interval (0xFF: no terminal), byte 1 recovery
// bits, four signed 16-bit limits in tenths, eight 40-byte texts.
inline constexpr int kRecordSize = 330;
inline constexpr int kTextWidth = 40;
inline constexpr uint8_t kNoTerminal = 0xFF;
inline constexpr uint32_t kThBase = 0x1000;
inline constexpr uint32_t kThStride = 0x200;
// KX-RS setting: one block per terminal, its first byte the setting.
inline constexpr uint32_t kRsBase = 0x10000;
inline constexpr uint32_t kRsStride = 0x100;

using Record = std::array<uint8_t, kRecordSize>;

// The storage address of block b (1-based) of a terminal; 32-bit arithmetic.
[[nodiscard]] constexpr uint32_t thAddress(uint32_t terminal, uint32_t block) {
  return kThBase + (terminal - 1) * kThStride + (block - 1) * kBlockSize;
}
[[nodiscard]] constexpr uint32_t rsAddress(uint32_t terminal, uint32_t block) {
  return kRsBase + (terminal - 1) * kRsStride + (block - 1) * kBlockSize;
}

// One field of the KX-TH record with the cells that show it: a cell of the
// add page's grid (row, column) and a column of the terminal list's row.
enum class FieldKind { Tenths, Text };
struct RecordField {
  uint16_t offset;
  FieldKind kind;
  uint8_t row;  // tableView_slave2: 0 temperature, 1 humidity
  const char* pageColumn;
  const char* listColumn;
};
inline constexpr std::array<RecordField, 12> kRecordFields{{
    {2, FieldKind::Tenths, 0, "cxGridColumn6", "tvcol_HighLim0"},
    {4, FieldKind::Tenths, 1, "cxGridColumn6", "tvcol_HighLim1"},
    {6, FieldKind::Tenths, 0, "cxGridColumn7", "tvcol_LowLim0"},
    {8, FieldKind::Tenths, 1, "cxGridColumn7", "tvcol_LowLim1"},
    {10, FieldKind::Text, 0, "cxGridColumn2", "tvcol_name0"},
    {50, FieldKind::Text, 1, "cxGridColumn2", "tvcol_name1"},
    {90, FieldKind::Text, 0, "cxGridColumn12", "tvcol_HighSms0"},
    {130, FieldKind::Text, 1, "cxGridColumn12", "tvcol_HighSms1"},
    {170, FieldKind::Text, 0, "cxGridColumn13", "tvcol_LowSms0"},
    {210, FieldKind::Text, 1, "cxGridColumn13", "tvcol_LowSms1"},
    {250, FieldKind::Text, 0, "cxGridColumn14", "tvcol_RecoverSms0"},
    {290, FieldKind::Text, 1, "cxGridColumn14", "tvcol_RecoverSms1"},
}};
inline constexpr const char* kPageGrid = "tableView_slave2";
inline constexpr const char* kIntervalCombo = "ComboBox1";
inline constexpr const char* kRecoveryColumn = "tableView_slave2Column3";
inline constexpr const char* kListGrid = "testview_congji2";
inline constexpr const char* kListInterval = "tvcol_TranMinute";
inline constexpr std::array<const char*, 2> kListRecovery{"tvcol_attrib0", "tvcol_attrib1"};

// A KX-TH record as the values a user edits: the upload interval, the cells
// of kRecordFields in their order, and the two recovery boxes.
struct RecordCells {
  QString interval;
  std::array<QVariant, kRecordFields.size()> fields;
  std::array<bool, 2> recovery{};
};
// The cells as a record. Throws params::ConversionError on a limit that is no
// number or does not fit 16 bits in tenths, and on an upload interval that is
// not a whole number 0 to 255 (message from captions).
[[nodiscard]] Record PackRecordCells(const RecordCells& cells, const QString& intervalRefused);
[[nodiscard]] RecordCells RecordAsCells(const Record& record);
// The add page's KX-TH fields as a record, by the same rules.
[[nodiscard]] Record PackRecord(const FieldAccess& fields, const QString& intervalRefused);
// A record onto the add page: interval, texts, limits, recovery boxes.
void ShowRecordOnPage(FieldAccess& fields, const Record& record);
// A record into row `row` of the terminal list; an unconfigured record
// (byte 0 0xFF) marks the names "-" and leaves the rest of the row alone.
void ShowRecordInList(FieldAccess& fields, int row, const Record& record);

// KX-RS setting byte: bits 0-2 baud index, bit 3 odd, bit 4 nine data bits,
// bit 5 two stop bits, bit 6 parity on.
inline constexpr const char* kBaudCombo = "ComboBox3";
inline constexpr const char* kDataBitsCombo = "ComboBox5";
inline constexpr const char* kParityCombo = "ComboBox6";
inline constexpr const char* kStopBitsCombo = "ComboBox7";
// The setting of the four lists; the baud list must have a selection.
[[nodiscard]] uint8_t PackSerialSetting(int baud, int parity, int dataBits, int stopBits);
void ShowSerialSetting(FieldAccess& fields, uint8_t setting);

// The text of a terminal-number list as a number 1 to 100; 0 when it is a
// whole number outside that range. Throws params::ConversionError when the
// text is no whole number.
[[nodiscard]] int TerminalNumber(const QString& text);

}  // namespace kx2

// Reads and writes the KX-TH record of one terminal in two blocks, and reads
// the records of all terminals into the terminal list.
class tsingleregisterKx2 : public tctncmdhc {
 public:
  explicit tsingleregisterKx2(CommForm& form);

  void OnResponse(const uint8_t* bytes, int length) override;
  void OnTimeout() override;
  void OnAnswer() override;
  void OnA0Response() override {}
  void FillRequest() override;
  void Advance() override;
  void Finish() override;
  // Builds the write staging from the page; throws params::ConversionError.
  virtual void PackTerminalRecord();
  virtual void PrepareReadRecord();

  void SetReadRequest();
  void SetWriteRequest();
  void ReadTerminal();
  // Packs first: a page that does not pack sends nothing (message shown).
  [[nodiscard]] bool WriteTerminal();
  void ReadAllTerminals();
  void NextTerminal();
  // Ends a read-all: the block on its way is let go unanswered, nothing more
  // is requested and nothing is shown for it.
  void StopReadAll();
  // The user's Stop of a read-all: it ends, and the status says what it kept.
  void StopByUser();
  QString EndOnPortLoss() override;
  void StoreReadBlock();
  void ShowTerminalRecord();
  void CopyWriteBlock();

  // Writes these bytes as they are (the rest of the record erased), packing
  // no page: a whole installation is written from its file, not from a page.
  void WriteBytes(std::span<const uint8_t> bytes);
  // Told once when a single terminal's write ends: every block taken, a block
  // refused or lost with the port, or no answer. Set before the write; a read
  // or a read-all never tells it.
  std::function<void(OperationOutcome)> writeEnded;
  // Told of every whole record a read or read-all brings, with its terminal.
  std::function<void(uint16_t terminal, const kx2::Record& record)> onRecord;
  // A byte of what the last read brought (a KX-RS setting is byte 0).
  [[nodiscard]] uint8_t readByte(int i) const { return readStaging_[size_t(i)]; }

  void setTerminal(uint16_t n) { terminal_ = n; }
  [[nodiscard]] uint16_t terminal() const { return terminal_; }
  [[nodiscard]] bool readingAll() const { return readAll_ != 0; }
  [[nodiscard]] const kx2::Record& lastRecord() const { return lastRecord_; }

 protected:
  tsingleregisterKx2(CommForm& form, const char* course, int total);
  // The page packing with conversion errors shown; false when it failed.
  [[nodiscard]] bool PackShown();
  // A stream that could not start or go on (port closed) leaves no read-all behind.
  void AbandonReadAll();
  // Hands a single write's end to writeEnded, once.
  void TellWriteEnded(OperationOutcome outcome);

  QString course_;
  uint16_t terminal_ = 0;
  uint16_t readAllLimit_ = 99;
  uint8_t readAll_ = 0;
  uint16_t skippedTerminals_ = 0;
  uint16_t readTerminals_ = 0;  // terminals of this read-all whose record was shown
  std::array<uint8_t, kx2::kRecordSize> readStaging_{};
  std::array<uint8_t, kx2::kRecordSize> writeStaging_{};
  kx2::Record lastRecord_{};
  // The list row of a read-all record that waits until the next request is out.
  int listRowDue_ = -1;
};

// The one-byte serial setting of a KX-RS terminal, one block.
class tSlaveKx2 : public tsingleregisterKx2 {
 public:
  explicit tSlaveKx2(CommForm& form);
  void OnAnswer() override;
  void FillRequest() override;
  void PackTerminalRecord() override;
  void PrepareReadRecord() override;
};

// Set up like tSlaveKx2 with the KX-TH operations; created, never started.
class tSlaveKx2test : public tsingleregisterKx2 {
 public:
  explicit tSlaveKx2test(CommForm& form);
};

// What the terminal pages' buttons do.
// RzButton12 / RzButton11: monitor guard, number of RzComboBox1, read or write KX-TH.
void ReadKxTh(CommForm& comm);
void WriteKxTh(CommForm& comm);
// RzButton20 / RzButton21: the same for the KX-RS setting, number of ComboBox2.
void ReadKxRs(CommForm& comm);
void WriteKxRs(CommForm& comm);
// RzButton17: monitor guard, empty the terminal list, read every terminal.
void ReadAllTerminalsOf(CommForm& comm);
// RzButton19: stops the read-all and releases the buttons.
void StopReadingTerminals(CommForm& comm);

}  // namespace gx

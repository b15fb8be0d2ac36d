#pragma once
// First-generation terminals (KX-A transparent, KX-B/KX-C/KX-D acquisition):
// the 1536-byte register configuration record the gateway keeps per terminal
// number, moved in six 256-byte blocks, the channel grid onehalf that shows
// it, and the read of every terminal into the list testview1.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/commands.h"

namespace gx {

class Captions;
class FieldAccess;

namespace firstgen {

inline constexpr int kRecordSize = 1536;
inline constexpr int kBlocks = 6;
inline constexpr int kBlockSize = 256;
inline constexpr int kMaxChannels = 8;
inline constexpr int kTextWidth = 40;
inline constexpr uint32_t kBase = 0x1000;
inline constexpr uint32_t kStride = 0x800;
inline constexpr int kFirstTerminal = 1;
inline constexpr int kLastTerminal = 100;
inline constexpr int kListRows = 50;  // rows of testview1

// Record offsets (0-based).
inline constexpr int kModeAt = 0;
inline constexpr int kNumberAt = 1;
inline constexpr int kTypeAt = 2;
inline constexpr int kInputAt = 4;  // one byte per channel
inline constexpr int kMaxAt = 12;   // 16-bit tenths per channel
inline constexpr int kMinAt = 28;
inline constexpr int kHighAt = 44;
inline constexpr int kLowAt = 60;
inline constexpr int kAttribAt = 76;  // one byte per channel
inline constexpr int kTimeAt = 84;    // 16-bit seconds per channel
inline constexpr int kNameAt = 100;   // 40 bytes per channel from here on
inline constexpr int kHighSmsAt = 420;
inline constexpr int kLowSmsAt = 740;
inline constexpr int kRecoverySmsAt = 1060;
inline constexpr uint8_t kRecoveryBit = 0x40;
inline constexpr uint8_t kRelay1Bit = 0x10;
inline constexpr uint8_t kRelay2Bit = 0x20;
inline constexpr uint8_t kNotSet = 0xFF;

using Record = std::array<uint8_t, kRecordSize>;

// Slave types are the entries of cbb118: 0 KX-A, 1 KX-B, 2 KX-C, 3 KX-D.
inline constexpr int kTypeCount = 4;
// Channels of a slave type (0 for KX-A and for anything unknown).
[[nodiscard]] int ChannelCount(int type);
// The type code stored in the record: 0, 3, 4, 5.
[[nodiscard]] uint8_t TypeCode(int type);
// The slave type a stored code stands for, or -1 for a code no type writes
// (0xFF, an unwritten record, is KX-A as the gateway reports it).
[[nodiscard]] int TypeOfCode(uint8_t code);
// Storage address of block b (1 … 6) of terminal n.
[[nodiscard]] constexpr uint32_t BlockAddress(int terminal, int block) {
  return kBase + uint32_t(terminal - 1) * kStride + uint32_t(block - 1) * kBlockSize;
}
// Block (1 … 6) that holds record byte k.
[[nodiscard]] constexpr int BlockOf(int k) { return k / kBlockSize + 1; }
// The gateway register of channel c of terminal n: n × 8 − 8 + c.
[[nodiscard]] constexpr int MappingAddress(int terminal, int channel) { return terminal * 8 - 8 + channel; }

// The channel grid's columns in order, and the list's column of the same
// meaning for channel c ("mapadd%1" …).
struct ChannelColumn {
  const char* grid;
  const char* list;
};
inline constexpr std::array<ChannelColumn, 14> kChannelColumns{{
    {"address1", "mapadd%1"},
    {"name1", "channel_nc%1"},
    {"type_col", "input_type%1"},
    {"max_col", "max%1"},
    {"min_col", "min%1"},
    {"HighLim_col", "highlim%1"},
    {"LowLim_col", "lowlim%1"},
    {"recovertime", "recover_time%1"},
    {"attrib1", "attrib1%1"},
    {"attrib2", "attrib2%1"},
    {"attrib3", "attrib3%1"},
    {"hsms", "hsms%1"},
    {"lsms", "lsms%1"},
    {"rsms", "rsms%1"},
}};
enum Col { Address, Name, Type, Max, Min, High, Low, Time, Recovery, Relay1, Relay2, HighSms, LowSms, RecoverySms };

// One channel-grid row as cell values (invalid: a cell without a value).
using ChannelCells = std::array<QVariant, 14>;

// What the record's head carries besides the channels.
struct Head {
  // Working-mode byte; nullopt leaves it unwritten (0xFF).
  std::optional<uint8_t> mode;
  uint8_t number = 0;
  int type = 0;
};

// The whole record of a terminal as the write sends it: 0xFF where nothing
// is written. Numbers are decimal text × 10 (limits and ranges) or whole
// seconds; throws params::ConversionError for a cell that is no number.
[[nodiscard]] Record PackRecord(const Head& head, std::span<const ChannelCells> channels, const Captions& captions);

// The texts of the channel fields of a record as the grid shows them.
struct ChannelTexts {
  std::array<std::optional<QVariant>, 14> cells;  // nullopt: the field is not read back
};
// Texts a record's bytes give for channel c (1-based) of a type.
[[nodiscard]] ChannelTexts UnpackChannel(const Record& record, int type, int channel, const Captions& captions);

// The type-column choices of a channel-grid row (0-based) for a slave type;
// empty when that row has no choices of its own.
[[nodiscard]] QStringList TypeChoices(int type, int row, const Captions& captions);

}  // namespace firstgen

// The terminal-register branch of the record streams.
class thcregister : public tctncmdhc {
 public:
  using tctncmdhc::tctncmdhc;
};

class tsingleregister : public thcregister {
 public:
  explicit tsingleregister(CommForm& form);

  void OnTimeout() override;
  void OnAnswer() override;
  void OnA0Response() override;
  void FillRequest() override;
  void Advance() override;
  void Finish() override;

  void SetReadRequest();
  void SetWriteRequest();
  void ReadAllRegisterConfigs();
  void NextRegisterConfig();
  void StopRegisterRead();
  // The user's Stop of a read-all: it ends, and the status says what it kept.
  void StopByUser();
  QString EndOnPortLoss() override;
  // The request data of block b (1 … 6) from the record packed for the write.
  void PackBlock(int b);
  // Takes the answer's 256 bytes as block b of the record and shows the
  // fields it completes.
  void UnpackBlock(int b);
  void ClearChannelRows(int type);
  [[nodiscard]] bool CheckHighLimit(int row, const QString& text) const;
  [[nodiscard]] bool CheckLowLimit(int row, const QString& text) const;
  // Edits of the maximum and minimum cells: the row stays maximum ≥ minimum
  // with both limits between them.
  [[nodiscard]] bool CheckMaximum(int row, const QString& text) const;
  [[nodiscard]] bool CheckMinimum(int row, const QString& text) const;
  // tmr3: a write stream heard nothing after its last block.
  void FeedbackTimeout();

  // Packs the channel grid for a write; false (after the error box) when a
  // cell is no number. Nothing is sent then.
  [[nodiscard]] bool PrepareWrite();

  [[nodiscard]] uint16_t terminalNumber() const { return terminal_; }
  void setTerminalNumber(uint16_t n) { terminal_ = n; }
  [[nodiscard]] bool readingAll() const { return readAll_ != 0; }
  // True while a read sets the slave-type list: its change handler must not
  // refill the channel grid under the record being shown.
  [[nodiscard]] bool showingType() const { return showingType_; }
  [[nodiscard]] const firstgen::Record& record() const { return record_; }

 private:
  // The slave type a read shows, and the channel grid set up for it.
  void ShowSlaveType(int type);
  void ShowFields(int block);
  [[nodiscard]] bool RecordComplete() const { return blocksSeen_ == (1u << firstgen::kBlocks) - 1; }
  [[nodiscard]] QVariant GridCell(int row, firstgen::Col col) const;

  uint16_t terminal_ = 0;
  uint16_t readAllLimit_ = firstgen::kLastTerminal;
  uint8_t readAll_ = 0;
  bool showingType_ = false;
  int readType_ = 0;         // slave type of the record being read
  unsigned blocksSeen_ = 0;  // bit b - 1: block b of this terminal arrived whole
  uint8_t skipped_ = 0;      // terminals of this read-all that could not be read
  uint8_t read_ = 0;         // terminals of this read-all whose record arrived whole
  firstgen::Record record_{};
};

// What the hidden first-generation pages' buttons do.
void ReadRegisterConfig(CommForm& comm);        // btn20
void WriteRegisterConfig(CommForm& comm);       // btn19
void ReadAllRegisterConfigsOf(CommForm& comm);  // btn10
void StopRegisterConfigs(CommForm& comm);       // RzButton3

}  // namespace gx

#pragma once
// The record readers: block after block of eight record slots from the
// gateway's history (or alarm) memory into the page's grid, one request in
// flight at a time, with Stop, the stall guard and the erase of the
// gateway's records.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/commands.h"
#include "engine/operationrecorder.h"
#include "records/recordgrids.h"
#include "records/recordslot.h"

namespace gx {

// Where a reader reads from and what it fills.
using RecordArea = records::RecordGrid;

class thistoryface : public tctncmdhc {
 public:
  explicit thistoryface(CommForm& form);

  void OnResponse(const uint8_t* bytes, int length) override;
  void OnTimeout() override;
  void OnAnswer() override;
  void OnA0Response() override {}
  void FillRequest() override;
  void Advance() override;
  // Writes the answer's eight slots into their rows, one grid update.
  virtual void ShowBlock();
  // Empties the data columns of every row; the record column stays.
  virtual void ClearRecords();

  // Reads every block that fits the grid.
  void ReadAllRecords();
  // Ends the read: the request on its way is no longer awaited, so its
  // late answer, or another transfer's, finds nobody here.
  void StopReading();
  // The user's Stop: the read ends and the status says what it kept.
  void StopByUser();
  QString EndOnPortLoss() override;
  // Asks the gateway to erase its records (0x85).
  void ClearDeviceRecords();
  // How the next erase ended (the gateway's verdict, a damaged answer or the time-out); cleared when told.
  std::function<void(OperationOutcome)> eraseEnded;
  void SetBlockRequest();
  void NextBlock();

  [[nodiscard]] bool reading() const { return readAll_ != 0; }
  // Blocks of the running (or last) read that were shown.
  [[nodiscard]] int blocksRead() const { return readBlocks_; }
  [[nodiscard]] int blockIndex() const { return blockIndex_; }
  [[nodiscard]] int capacity() const { return capacity_; }
  [[nodiscard]] const RecordArea& area() const { return area_; }

 protected:
  thistoryface(CommForm& form, const RecordArea& area);

 private:
  void TellEraseEnded(OperationOutcome outcome);
  // A read whose next request could not be sent (port closed) stops here.
  void AbandonRead();
  // Ends a read whose gateway let several blocks in a row go unanswered.
  void EndSilentRead();
  [[nodiscard]] int blockCount() const;

  const RecordArea& area_;
  uint16_t blockIndex_ = 0;
  uint16_t capacity_ = 0;
  uint8_t readAll_ = 0;
  std::array<uint8_t, records::kBlockSize> block_{};
  // Blocks of this read that got no usable answer or were shown, and whether the current one was.
  uint16_t skipped_ = 0;
  uint16_t readBlocks_ = 0;
  bool blockShown_ = false;
};

// The same reader over the alarm memory and the alarm grid.
class talarmRecord : public thistoryface {
 public:
  explicit talarmRecord(CommForm& form);
};

}  // namespace gx

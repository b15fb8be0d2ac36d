#pragma once
// The terminal pages' grid operations. Second generation: the terminal list
// testview_congji2 (clear, delete a terminal). First generation: the channel
// grid onehalf for a slave type and terminal number, and the terminal list
// testview1 with its placed-row count.
#include <cstdint>

namespace gx {

class CommForm;

class tformope {
 public:
  explicit tformope(CommForm& form);

  // ---- second generation: testview_congji2, row n - 1 is terminal n
  // Empties every record's cells but the terminal number, one grid update.
  void ClearTerminalList();
  void ClearTerminalListRow(int row);
  // The delete button of a record: asks, sends "DELDEV=<row + 1>", empties the row.
  void DeleteTerminal(int row);

  // ---- first generation: onehalf and testview1
  void ApplySlaveType(int type, int serialIndex);
  void SetChannelDefaults(int type);
  void ApplyMappingAddresses(int number, int type);
  void PlaceTerminalRow(int number);
  [[nodiscard]] int FindFreeRow() const;
  void FillTerminalRow(int row, int type, int number);
  void ClearTerminalRow(int row);
  void ClearPlacedRows();
  // The delete button of a testview1 record: the number sent is the record's id_c.
  void DeleteFirstGenTerminal(int row);

  [[nodiscard]] int placedCount() const { return placed_; }

 private:
  CommForm& form_;
  uint8_t placed_ = 0;
};

}  // namespace gx

#pragma once
// The two record grids: where their records lie in the gateway's memory,
// the columns a slot fills and the stem of their CSV file names. The
// readers, the CSV export and the history chart all go by this table.
#include <array>
#include <cstdint>

#include "records/recordslot.h"

namespace gx::records {

struct RecordGrid {
  uint32_t base;                                  // gateway address of block 1
  const char* grid;                               // the page's grid
  const char* stem;                               // of the proposed CSV file name
  const char* position;                           // the row's position, which the window numbers
  std::array<const char*, kColumnCount> columns;  // a slot's fields, in Column order
};

inline constexpr RecordGrid kHistoryGrid{
    0x40000,
    "cxgrdtb_HistryRecord",
    "hisinf_CSV",
    "history_no",
    {"history_seq", "history_time", "history_onoff", "history_BatVal", "history_gsm", "history_id", "history_BatVal2",
     "history_Temp", "history_Humi"}};
inline constexpr RecordGrid kAlarmGrid{0x50000,
                                       "cxgrdtb_AlarmRecord",
                                       "AlarmRecord_CSV",
                                       "h_no_a",
                                       {"his_serial_a", "his_time_a", "h_onoff_a", "h_BatVal_a", "h_gsm_a", "h_Id_a",
                                        "h_BatVal2_a", "h_temp_a", "h_humidness_a"}};

}  // namespace gx::records

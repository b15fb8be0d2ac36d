#pragma once
// How parameter fields depend on one another: which box enables which field,
// which HEX box goes with which packet edit, the polling period's box. The
// window wires these rules; the profile loader settles a loaded file by them.
namespace gx::params {

struct BoxAndField {
  const char* box;
  const char* field;
};

// Fields enabled exactly while their box is ticked.
inline constexpr BoxAndField kEnabledWhileTicked[] = {
    {"rzchckbx1", "edt70"}, {"rzchckbx115", "edt72"}, {"rzchckbx2", "edt29"}};

// The polling period: enabled while its box is ticked, and fixed at
// kFixedPollingPeriod while it is not.
inline constexpr BoxAndField kPollingPeriod{"rzchckbx116", "edt59"};
inline constexpr char kFixedPollingPeriod[] = "2";

// Each server packet edit and the HEX box that says how its text is read.
inline constexpr BoxAndField kHexPackets[] = {
    {"chk1", "RzEdit21"},      {"CheckBox1", "RzEdit22"}, {"CheckBox2", "RzEdit23"}, {"CheckBox3", "RzEdit24"},
    {"CheckBox4", "RzEdit25"}, {"CheckBox5", "RzEdit38"}, {"CheckBox6", "RzEdit43"}, {"CheckBox7", "RzEdit44"},
    {"CheckBox8", "RzEdit45"}, {"CheckBox9", "RzEdit46"},
};

// The select-all box of each authorised number 1 … 10; number r's nine event
// boxes are rzchckbx(kFirstEventBox + 9 (r - 1) + k), k 0 … 8.
inline constexpr const char* kSelectAll[10] = {"rzchckbx3", "rzchckbx4", "rzchckbx5",   "rzchckbx6",   "rzchckbx7",
                                               "rzchckbx8", "rzchckbx9", "rzchckbx112", "rzchckbx113", "rzchckbx114"};
inline constexpr int kFirstEventBox = 10;

// Alarm verify times: a lone "-" is no value.
inline constexpr const char* kVerifyTimes[] = {"edt16", "edt17", "edt18", "edt19"};

}  // namespace gx::params

#pragma once
// The terminal profile: one KX-TH terminal's settings as they stand on the
// add-terminal page (its number and the two channel rows of
// tableView_slave2), in the same XML dialect as the gateway profile with the
// settings element "Registermode_". Saving and loading never talk to the
// gateway.
#include <QString>
#include <optional>
#include <span>

#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"

namespace gx {
class FieldAccess;
}

namespace gx::profiles {

inline constexpr char kTerminalSettingsName[] = "Registermode_";
inline constexpr char kTerminalGrid[] = "tableView_slave2";
inline constexpr char kTerminalNumberList[] = "RzComboBox1";

// How a terminal key's text is read.
enum class TerminalForm : uint8_t {
  Index,   // the terminal number list's index (terminal number - 1)
  Text,    // a cell's text
  Number,  // a cell's text that must be a decimal number (or empty)
  Flag,    // a check cell: "1" / "0"; read back true exactly for the number 1
};

struct TerminalKey {
  const char* key;
  TerminalForm form;
  const char* column;  // the grid column; empty for the number list
  int row;
};

// Every key in the order of a written file.
[[nodiscard]] std::span<const TerminalKey> terminalProfileKeys();

// The whole document from the page's current values.
[[nodiscard]] xml::Document BuildTerminalProfile(const FieldAccess& fields);

// Whether a settings element is a terminal profile's: one holding a terminal
// key, or an empty "Registermode_" (every key missing), and none of the
// gateway profile's keys.
[[nodiscard]] bool IsTerminalSettings(const xml::Element& settings);

// A value of a file that cannot be applied.
struct TerminalValueError {
  QString key;
  int line = 0;  // the key element's line
  QString value;
  QString reasonEn, reasonCn;
};

// The first value that cannot be applied (a number that is none, a terminal
// index outside 0 to 99), found before any field changes; nothing when the
// whole element can be applied.
[[nodiscard]] std::optional<TerminalValueError> CheckTerminalProfile(const xml::Element& settings);

// Applies a checked settings element: keys found without regard to letter
// case, a missing text key gives empty text, a missing number key terminal 1,
// a missing flag false. The grid changes in one update.
void ApplyTerminalProfile(const xml::Element& settings, FieldAccess& fields);

}  // namespace gx::profiles

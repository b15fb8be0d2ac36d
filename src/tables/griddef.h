#pragma once
// The grids as data. A grid table names its columns (component name, header
// per language, the editor the user gets), its rows and, for banded grids,
// its bands. No widget and no model here: the command line reads them too.
#include <cstdint>
#include <span>
#include <string_view>

#include "tables/tables.h"

namespace gx::ui {

enum class Editor : uint8_t {
  None,    // shown, never edited by the user
  Text,    // max: most characters
  Spin,    // whole numbers (or `decimals` places); max > 0: range 0 … max
  Check,   // a bool
  Combo,   // text with a drop-down of `items`
  Button,  // a push button drawn in every cell; the column holds no values
};

struct ColumnDef {
  // With `repeat` > 0 the row stands for columns 1 … repeat: "%1" in the name
  // and the headers becomes the number, and the line of a banded grid is
  // line + number - 1.
  const char* name = nullptr;
  Texts header{};             // header per language; the first is the design caption
  bool inCaptionSet = false;  // the caption passes set the header (else the design caption stays)
  Editor editor = Editor::None;
  int max = 0;
  uint8_t decimals = 0;
  Texts items{};  // combo items ('|' between them); button caption
  uint8_t band = 0;
  uint8_t line = 0;
  uint16_t repeat = 0;
  uint16_t width = 0;  // preferred width in pixels; 0 for the default
};

struct BandDef {
  Texts caption{};
  bool inCaptionSet = false;
};

struct GridDef {
  const char* name = nullptr;
  int rows = 0;
  std::span<const ColumnDef> columns = {};
  std::span<const BandDef> bands = {};  // empty for a plain grid
  bool headers = true;                  // column headers shown
  bool readOnly = false;                // no user edit at all
  bool centredHeaders = false;
  bool registerRule = false;  // shares the register grid's edit check and red cells
};

// The table of a grid by its component name, or nullptr.
[[nodiscard]] const GridDef* gridDef(std::string_view name);
[[nodiscard]] std::span<const GridDef> gridDefs();

}  // namespace gx::ui

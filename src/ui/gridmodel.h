#pragma once
// The one table model every grid of the window uses (the grids as data are
// in griddef.h). Cells are
// kept per column and a column's storage exists only once one of its cells
// got a value, so a wide grid that is mostly empty (1000 x 417) costs next to
// nothing. An invalid QVariant is a cell that never got a value.
#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/captionset.h"
#include "tables/griddef.h"

namespace gx::ui {

// The register grid's alarm zone: columns 3 … 6 and 12 from row 4 on. A cell
// in it is painted red, and while the register grid's focus is in it no cell
// of the grids sharing the rule takes a user edit.
[[nodiscard]] bool inRegisterAlarmZone(int row, int column);
inline constexpr uint32_t kAlarmZoneRgb = 0xFF0000;
// The range of a spin editor that has no maximum of its own.
inline constexpr int kSpinUnbounded = 999999;

// One column as the model holds it.
struct GridColumn {
  QString name;
  // Header texts per language as the tables give them (null: the first
  // one's), with "%1" standing for number; put together when shown.
  std::array<const char*, kLangCount> header{};
  int number = 0;
  bool inCaptionSet = false;
  Editor editor = Editor::None;
  int max = 0;
  int decimals = 0;
  std::array<QStringList, kLangCount> items;
  int band = 0;
  int line = 0;
  int width = 0;
  std::vector<QVariant> cells;  // empty until a cell gets a value
};

// What a user's edit of a cell stores, or nothing when the editor would not
// take the text. The cell editors and the model's user path share it.
[[nodiscard]] std::optional<QVariant> userCellValue(const GridColumn& column, const QString& text);

class GridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(const GridDef& def, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // EditRole: a program's write, always stored (an invalid value makes the
  // cell valueless again). UserEditRole: a user's edit, through the editing
  // rules. CheckStateRole: a user's click on a check cell.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  [[nodiscard]] const GridDef& def() const { return def_; }
  [[nodiscard]] const GridColumn& column(int c) const { return columns_[size_t(c)]; }
  [[nodiscard]] int columnOf(QAnyStringView name) const;
  void setRowCount(int rows);
  // The language of headers, bands and button captions.
  void setLang(Lang lang);
  [[nodiscard]] Lang lang() const { return lang_; }
  [[nodiscard]] QStringList bandCaptions() const;
  [[nodiscard]] int bandCount() const { return int(def_.bands.size()); }

  // A program's write without change signals, for filling many cells before
  // a single reset; returns false for an unknown cell.
  bool fill(int row, int column, const QVariant& value);
  void endFill();
  // The same over rows first … last only.
  void endFill(int firstRow, int lastRow);

  // Where the register grid's focus is, for the shared edit check.
  void setRuleFocus(std::function<QModelIndex()> focus) { ruleFocus_ = std::move(focus); }

  // Lets the user edit a grid its table makes read-only, and takes it back.
  void setUserEditable(bool on);
  [[nodiscard]] bool userEditable() const { return !def_.readOnly || editable_; }
  // Asked before a user's non-empty edit is stored; false stores an empty cell instead.
  using EditCheck = std::function<bool(int row, int column, const QString& text)>;
  void setEditCheck(EditCheck check) { editCheck_ = std::move(check); }
  // The choices of a combo cell that depend on its row; an empty list keeps
  // the choices the column offered last.
  using Choices = std::function<QStringList(int row, int column)>;
  void setChoices(Choices choices) { choices_ = std::move(choices); }
  [[nodiscard]] QStringList choicesAt(const QModelIndex& index) const;

 private:
  [[nodiscard]] const QVariant& cell(int row, int column) const;
  [[nodiscard]] bool vetoed() const;

  const GridDef& def_;
  std::vector<GridColumn> columns_;
  int rows_ = 0;
  Lang lang_ = Lang::Chinese;
  bool designCaptions_ = true;  // no caption pass yet
  std::function<QModelIndex()> ruleFocus_;
  bool editable_ = false;
  EditCheck editCheck_;
  Choices choices_;
  mutable std::vector<QStringList> lastChoices_;  // per column, empty until a row chose
};

}  // namespace gx::ui

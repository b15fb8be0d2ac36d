#pragma once
// The window's fields without the window: every control, page and grid the
// window tables name, held in memory with the defaults, items and captions
// the window gives them at start, and the same answers to each FieldAccess
// call. The engine cannot tell it from the window; nothing here paints.
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <functional>
#include <vector>

#include "base/captionset.h"
#include "base/fields.h"

namespace gx::cli {

class TableFields final : public FieldAccess {
 public:
  // Built in the language of captions, as the window starts in it.
  explicit TableFields(const Captions& captions);

  QString text(const QString& name) const override;
  void setText(const QString& name, const QString& text) override;
  void setEnabled(const QString& name, bool on) override;
  bool isEnabled(const QString& name) const override;
  void setFill(const QString& name, uint32_t rgb) override;
  void setValue(const QString& name, int value) override;
  void setItems(const QString& name, const QStringList& items, int selected) override;
  int itemCount(const QString& name) const override;
  void addItem(const QString& name, const QString& text) override;
  void clearItems(const QString& name) override;
  void removeFirstItems(const QString& name, int count) override;
  void scrollToLast(const QString& name) override;
  bool checked(const QString& name) const override;
  void setChecked(const QString& name, bool on) override;
  int index(const QString& name) const override;
  void setIndex(const QString& name, int index) override;
  QDate date(const QString& name) const override;
  void setDate(const QString& name, const QDate& date) override;
  QTime time(const QString& name) const override;
  void setTime(const QString& name, const QTime& time) override;
  void setVisible(const QString& name, bool on) override;
  int rowCount(const QString& grid) const override;
  QVariant cell(const QString& grid, int row, const QString& column) const override;
  void setCell(const QString& grid, int row, const QString& column, const QVariant& value) override;
  QString fieldCaption(const QString& name) const override;
  std::optional<StatedRange> statedRange(const QString& name) const override;

  // Every name used that is no control, grid or column, each once, in order.
  [[nodiscard]] const QStringList& unknownNames() const { return unknown_; }
  // Called after every change of a button's enabled state (the engine's lock and unlock).
  std::function<void()> onUnlock;

 private:
  enum class Shape : uint8_t { Caption, Edit, Combo, ListCombo, Check, List, DateTime, Progress, Pane };
  struct Control {
    Shape shape = Shape::Caption;
    QString text;  // caption, edit text or a combo's edit text
    QStringList items;
    int index = -1;
    bool checked = false;
    bool enabled = true;
    bool onDisabledPage = false;  // a disabled page keeps its controls disabled
    bool visible = true;
    int value = 0;
    uint32_t fill = 0;
    QDate date{2000, 1, 1};
    QTime time{0, 0};
    QString format;  // date and time edits
  };
  struct Grid {
    int rows = 0;
    QHash<QString, int> columns;
    std::vector<std::vector<QVariant>> cells;  // per column, empty until written
    std::vector<QString> buttons;              // a button column's caption, empty for data columns
  };

  [[nodiscard]] Control* find(const QString& name);
  [[nodiscard]] const Control* find(const QString& name) const;
  [[nodiscard]] int column(const QString& grid, const Grid& g, const QString& column) const;
  void report(const QString& name) const;
  // The window's reactions to a box changing state and to an edit's new text.
  void boxChanged(const QString& box, bool on);
  void textChanged(const QString& edit);

  const Captions& captions_;
  QHash<QString, Control> controls_;
  QHash<QString, Grid> grids_;
  mutable QStringList unknown_;
};

}  // namespace gx::cli

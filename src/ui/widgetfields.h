#pragma once
// The window's fields by component name, for the engine and the driver.
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/fields.h"
#include "ui/paintpacer.h"

class QTabWidget;
class QAbstractItemModel;

namespace gx {

namespace ui {
class GridModel;
}

// A page's controls are made the first time the page is shown or one of its
// controls is asked for by name; until then only their names are known. To
// every caller a control looks as if it had been there from the start.
class WidgetFields final : public FieldAccess {
 public:
  using Hook = std::function<void(QWidget*)>;

  void add(QWidget* w);
  void setPageControl(QTabWidget* pages) { pages_ = pages; }
  // Names of a page's controls that are not made yet, and the maker of a page.
  void addPending(const QString& name, int page) { pending_.insert(name, page); }
  void setPageMaker(std::function<void(int page)> make) { makePage_ = std::move(make); }
  // Runs the hooks waiting for this page; the maker calls it once the page's controls are in place.
  void pageMade(int page);
  // The control, made with its page if need be; nullptr for an unknown name,
  // which is also reported (see setUnknownNameHandler).
  [[nodiscard]] QWidget* find(const QString& name) const;
  // Whether a control by this name exists or waits for its page; makes nothing, reports nothing.
  [[nodiscard]] bool knows(const QString& name) const { return widgets_.contains(name) || pending_.contains(name); }
  // Called with every name the program uses that is no control (or no grid,
  // or no column of its grid). By default a warning, once per name.
  void setUnknownNameHandler(std::function<void(const QString&)> handler) { unknownName_ = std::move(handler); }
  // Every such name so far, each once, in order.
  [[nodiscard]] const QStringList& unknownNames() const { return unknown_; }
  // The control only if it is made already.
  [[nodiscard]] QWidget* findMade(const QString& name) const { return widgets_.value(name); }
  // Runs hook with the control as soon as it exists: now, or when its page is made.
  void whenMade(const QString& name, Hook hook);

  // Grid models exist from the start, whether or not their grid is made yet.
  void addModel(const QString& grid, QAbstractItemModel* model) { models_.insert(grid, model); }
  [[nodiscard]] QAbstractItemModel* model(const QString& grid) const { return models_.value(grid); }
  [[nodiscard]] QTabWidget* pageControl() const { return pages_; }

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
  void beginGridUpdate(const QString& grid) override;
  void endGridUpdate(const QString& grid) override;
  void processEvents() override;
  void transferRunning(bool on, Clock& clock) override;
  QString fieldCaption(const QString& name) const override;
  std::optional<StatedRange> statedRange(const QString& name) const override;

  // A grid's column by its component name, or -1.
  static int columnOf(const QAbstractItemModel* model, const QString& column);

  // Shown text of any control, the way the user reads it.
  static QString shownText(const QWidget* w, const QTabWidget* pages);
  // Sets a caption and keeps the accessible name in step with it.
  static void setCaption(QWidget* w, const QString& text, QTabWidget* pages);

 private:
  void reportUnknown(const QString& name) const;
  // The grid's model and the column, or nullptr / -1 after a report.
  [[nodiscard]] QAbstractItemModel* gridModel(const QString& grid) const;
  [[nodiscard]] int gridColumn(const QString& grid, const QAbstractItemModel* model, const QString& column) const;

  QHash<QString, QWidget*> widgets_;
  QHash<QString, int> pending_;
  QHash<QString, bool> pendingEnabled_;
  QHash<int, std::vector<std::pair<QString, Hook>>> hooks_;
  QHash<QString, QAbstractItemModel*> models_;
  std::function<void(int)> makePage_;
  QTabWidget* pages_ = nullptr;
  std::function<void(const QString&)> unknownName_;
  mutable QStringList unknown_;
  // The grid inside an update bracket, its column indexes and the rows written.
  QString batchGrid_;
  ui::GridModel* batchModel_ = nullptr;  // the batch's grid, when it is one of the window's models
  QHash<QString, int> batchColumns_;
  int batchFirst_ = -1, batchLast_ = -1;
  ui::PaintPacer pacer_;
};

}  // namespace gx

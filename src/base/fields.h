#pragma once
// The engine's only road to the window: fields, lists and panes by component
// name, and the dialogs. The window implements it with widgets; tests use a
// plain in-memory one.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace gx {

class Clock;

// The values a field's caption allows, both ends included.
struct StatedRange {
  int low = 0;
  int high = 0;
  bool operator==(const StatedRange&) const = default;
};

class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  // An edit's or combo's text, or the caption of a button, label, pane or page.
  [[nodiscard]] virtual QString text(const QString& name) const = 0;
  virtual void setText(const QString& name, const QString& text) = 0;
  virtual void setEnabled(const QString& name, bool on) = 0;
  [[nodiscard]] virtual bool isEnabled(const QString& /*name*/) const { return true; }
  // Fill colour of a status pane, 0xRRGGBB.
  virtual void setFill(const QString& name, uint32_t rgb) = 0;
  // Position of a progress bar.
  virtual void setValue(const QString& name, int value) = 0;

  // Combo boxes: replaces the items and selects one (-1: none).
  virtual void setItems(const QString& name, const QStringList& items, int selected) = 0;

  // List boxes.
  [[nodiscard]] virtual int itemCount(const QString& name) const = 0;
  virtual void addItem(const QString& name, const QString& text) = 0;
  virtual void clearItems(const QString& name) = 0;
  // Removes the first (oldest) count items. Where a list cannot lose only
  // part of itself it is emptied: either way it stops growing.
  virtual void removeFirstItems(const QString& name, int /*count*/) { clearItems(name); }
  virtual void scrollToLast(const QString& name) = 0;

  // Check boxes.
  [[nodiscard]] virtual bool checked(const QString& name) const = 0;
  virtual void setChecked(const QString& name, bool on) = 0;
  // Combo boxes: the selected index (-1: none).
  [[nodiscard]] virtual int index(const QString& name) const = 0;
  virtual void setIndex(const QString& name, int index) = 0;
  // Date and time edits.
  [[nodiscard]] virtual QDate date(const QString& name) const = 0;
  virtual void setDate(const QString& name, const QDate& date) = 0;
  [[nodiscard]] virtual QTime time(const QString& name) const = 0;
  virtual void setTime(const QString& name, const QTime& time) = 0;
  virtual void setVisible(const QString& name, bool on) = 0;

  // Grid cells by grid name, 0-based row and column name. A cell that never
  // got a value reads as an invalid QVariant; check cells hold a bool.
  [[nodiscard]] virtual int rowCount(const QString& grid) const = 0;
  [[nodiscard]] virtual QVariant cell(const QString& grid, int row, const QString& column) const = 0;
  virtual void setCell(const QString& grid, int row, const QString& column, const QVariant& value) = 0;
  // Brackets many cell writes of one grid: the view catches up once, at the
  // end, over the rows written in between. Not nested.
  virtual void beginGridUpdate(const QString& /*grid*/) {}
  virtual void endGridUpdate(const QString& /*grid*/) {}

  // The caption a user knows a field by (its own, or the label beside it) in
  // the language in force; the component name where there is none.
  [[nodiscard]] virtual QString fieldCaption(const QString& name) const { return name; }
  // The range the hint beside a field states ("0-999", "1~9"); none where
  // the hint states none, or there is no hint.
  [[nodiscard]] virtual std::optional<StatedRange> statedRange(const QString& /*name*/) const { return std::nullopt; }

  // Lets the window repaint between long steps (a no-op where nothing paints).
  virtual void processEvents() {}
  // A transfer holds the window (its transaction buttons are locked): the
  // window may pace its repainting on the clock, so that no answer waits
  // for a repaint.
  virtual void transferRunning(bool /*on*/, Clock& /*clock*/) {}
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box with an empty title (results: "    Success!   " and the like).
  virtual void messageBox(const QString& text) = 0;
  // A plain message dialog ("   password error   " and the like).
  virtual void messageDialog(const QString& text) = 0;
  // An error box; detail is extra help for the user (an OS reason, a path).
  virtual void errorBox(const QString& text, const QString& detail = {}) = 0;
  [[nodiscard]] virtual bool askYesNo(const QString& text) = 0;
  [[nodiscard]] virtual bool askOkCancel(const QString& text) = 0;
  // File dialogs: the chosen path, or empty when cancelled.
  [[nodiscard]] virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
  [[nodiscard]] virtual QString saveFile(const QString& title, const QString& folder, const QString& filter) = 0;

  // A yes/no question over a table; where no table can be shown, the rows
  // follow the text as lines of cells joined by " | ".
  [[nodiscard]] virtual bool askTable(const QString& text, const QStringList& headers, const QList<QStringList>& rows) {
    return askYesNo(tableText(text, headers, rows));
  }
  // A few check boxes under a title: their new states, or nothing when cancelled.
  [[nodiscard]] virtual std::optional<QList<bool>> askChecks(const QString& /*title*/, const QStringList& /*captions*/,
                                                             const QList<bool>& /*states*/) {
    return std::nullopt;
  }

  [[nodiscard]] static QString tableText(const QString& text, const QStringList& headers,
                                         const QList<QStringList>& rows) {
    QString out = text;
    out += QLatin1Char('\n') + headers.join(QLatin1String(" | "));
    for (const QStringList& r : rows) out += QLatin1Char('\n') + r.join(QLatin1String(" | "));
    return out;
  }
  // The check boxes as lines "[x] caption" / "[ ] caption" under the title.
  [[nodiscard]] static QString checksText(const QString& title, const QStringList& captions,
                                          const QList<bool>& states) {
    QString out = title;
    for (qsizetype i = 0; i < captions.size(); ++i)
      out += (i < states.size() && states[i] ? QLatin1String("\n[x] ") : QLatin1String("\n[ ] ")) + captions[i];
    return out;
  }
};

}  // namespace gx

/*
 * Keeps every control, page caption, navigation item and grid named by the ui tables in memory, so
 * the engine can drive the same FieldAccess calls without a window. The constructor builds each
 * Control from its table entry in the captions' language and fills grids from their column
 * definitions. It then runs the window's set-up and caption passes against this object, and
 * applies the start states that the tick boxes drive. Later calls find a control by name and act
 * only when its shape fits. Unknown names are collected in unknown_. Ticking a box or changing an
 * edit's text runs boxChanged or textChanged, which can in turn call setChecked, setText and
 * setEnabled again.
 */
#include "cli/tablefields.h"

#include <QSet>
#include <algorithm>

#include "params/fieldrules.h"
#include "tables/fieldnames.h"
#include "tables/fieldsetup.h"
#include "tables/griddef.h"
#include "tables/tables.h"

namespace gx::cli {

namespace {

// A null pointer gives an empty string, so table entries without text need no check.
QString utf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
// Each U+00A6 in a table caption becomes a line break in the stored text.
QString captionText(const char* s) { return utf8(s).replace(QChar(0x00A6), QLatin1Char('\n')); }
// Item lists are stored as one '|'-separated string; a null pointer gives no items rather than one
// empty item.
QStringList itemList(const char* s) { return s ? utf8(s).split(QLatin1Char('|')) : QStringList(); }

}  // namespace

TableFields::TableFields(const Captions& captions) : captions_(captions) {
  // Index into the per-language caption and item arrays; entry 0 is the fallback for entries that
  // are not in the caption set.
  const size_t l = size_t(captions.lang());
  using ui::Kind;
  // Where each control sits, to find the controls of disabled pages.
  QHash<QString, QString> parentOf;
  for (const std::span<const ui::ControlDef> table : ui::controlTables())
    for (const ui::ControlDef& d : table) parentOf.insert(QString::fromLatin1(d.name), QString::fromLatin1(d.parent));
  QSet<QString> disabledPages;
  for (const ui::PageDef& p : ui::pageTable())
    if (p.disabled) disabledPages.insert(QString::fromLatin1(p.name));
  // Walks up the parent chain, at most 8 steps, and stops at an empty name. A control counts as
  // disabled if the control itself or any ancestor in that chain is a disabled page. A name
  // missing from parentOf yields an empty parent, which ends the loop.
  auto onDisabledPage = [&](QString name) {
    for (int depth = 0; depth < 8 && !name.isEmpty(); ++depth, name = parentOf.value(name))
      if (disabledPages.contains(name)) return true;
    return false;
  };
  for (const std::span<const ui::ControlDef> table : ui::controlTables()) {
    for (const ui::ControlDef& d : table) {
      if (d.kind == Kind::Grid) continue;  // a grid's cells live in its grid below
      Control c;
      switch (d.kind) {
        case Kind::Edit:
        case Kind::ReadOnlyEdit:
          c.shape = Shape::Edit;
          c.text = utf8(d.text);
          break;
        case Kind::Combo:
        case Kind::ListCombo:
          c.shape = d.kind == Kind::Combo ? Shape::Combo : Shape::ListCombo;
          // The caption pass gives the items of the language, keeping the index.
          c.items = itemList(d.itemsInCaptionSet ? d.items[l] : d.items[0]);
          // A selection at or past the item count becomes -1, so no item is picked and the text
          // falls back to the table's text below.
          c.index = d.selected < int(c.items.size()) ? d.selected : -1;
          if (c.index >= 0)
            c.text = c.items[c.index];
          else if (d.kind == Kind::Combo && d.text && !d.itemsInCaptionSet)
            c.text = utf8(d.text);
          break;
        case Kind::Check:
          c.shape = Shape::Check;
          c.checked = d.checked;
          break;
        case Kind::List:
          c.shape = Shape::List;
          break;
        case Kind::DateEdit:
        case Kind::TimeEdit:
          c.shape = Shape::DateTime;
          c.format = QString::fromLatin1(d.format ? d.format : (d.kind == Kind::DateEdit ? "M/d/yy" : "h:mm AP"));
          break;
        case Kind::Progress:
          c.shape = Shape::Progress;
          break;
        case Kind::Pane:
          c.shape = Shape::Pane;
          break;
        default:
          break;
      }
      // A caption overrides the text set above for every shape except the two combo shapes, whose
      // text comes from their items.
      if (d.caption[0] && c.shape != Shape::Combo && c.shape != Shape::ListCombo)
        c.text = captionText(d.inCaptionSet ? d.caption[l] : d.caption[0]);
      c.enabled = !d.disabled;
      c.onDisabledPage = onDisabledPage(QString::fromLatin1(d.name));
      c.visible = !d.hidden;
      controls_.insert(QString::fromLatin1(d.name), c);
    }
  }
  // Pages and navigation items keep the default Caption shape, so text() and setText() treat them
  // as plain text.
  auto caption = [this](const char* name, const QString& text, bool enabled, bool visible) {
    Control c;
    c.text = text;
    c.enabled = enabled;
    c.visible = visible;
    controls_.insert(QString::fromLatin1(name), c);
  };
  for (const ui::PageDef& p : ui::pageTable())
    caption(p.name, utf8(p.inCaptionSet ? p.caption[l] : p.caption[0]), !p.disabled, true);
  for (const ui::NavGroupDef& g : ui::navGroupTable()) caption(g.name, utf8(g.caption[l]), true, true);
  for (const ui::NavButtonDef& b : ui::navButtonTable()) caption(b.name, utf8(b.caption[l]), true, !b.hidden);

  for (const ui::GridDef& def : ui::gridDefs()) {
    Grid g;
    g.rows = def.rows;
    for (const ui::ColumnDef& c : def.columns) {
      const QString button = c.editor == ui::Editor::Button ? itemList(c.items[l]).value(0) : QString();
      // With repeat 0 the column is added once under its plain name. With repeat N, names are
      // built from n = 1..N; for example, repeat 3 on "Col%1" gives Col1, Col2 and Col3. Every
      // copy shares the same button caption.
      for (int n = c.repeat == 0 ? 0 : 1; n <= c.repeat; ++n) {
        const QString name = n == 0 ? QString::fromLatin1(c.name) : QString::fromLatin1(c.name).arg(n);
        // Maps the column name to its slot, which indexes both buttons and cells.
        g.columns.insert(name, int(g.buttons.size()));
        g.buttons.push_back(button);
      }
    }
    // One cell vector per column, all left empty until setCell first writes a valid value.
    g.cells.resize(g.buttons.size());
    grids_.insert(QString::fromLatin1(def.name), std::move(g));
  }

  // The window's start: its set-up values, then the states its wiring derives from the boxes.
  ui::SetUpFieldValues(*this, captions, [](const char*, std::function<void()> write) { write(); });
  ui::CaptionFieldValues(*this, captions);
  // The window's start caption of the first-generation edit button.
  setText(QStringLiteral("Button12"), captions(Txt::TxtEditStart));
  // This runs after the set-up values, so checked() sees the boxes' start states and each
  // dependent field's enabled state matches its box.
  for (const params::BoxAndField& p : params::kEnabledWhileTicked)
    setEnabled(QString::fromLatin1(p.field), checked(QString::fromLatin1(p.box)));
  setEnabled(QString::fromLatin1(params::kPollingPeriod.field),
             checked(QString::fromLatin1(params::kPollingPeriod.box)));
}

void TableFields::report(const QString& name) const {
  // Each unknown name is recorded once, in the order it was first used.
  if (!unknown_.contains(name)) unknown_ << name;
}

TableFields::Control* TableFields::find(const QString& name) {
  const auto it = controls_.find(name);
  if (it != controls_.end()) return &*it;
  report(name);
  return nullptr;
}

const TableFields::Control* TableFields::find(const QString& name) const {
  const auto it = controls_.constFind(name);
  if (it != controls_.cend()) return &*it;
  report(name);
  return nullptr;
}

QString TableFields::text(const QString& name) const {
  const Control* c = find(name);
  if (!c) return {};
  switch (c->shape) {
    case Shape::ListCombo:
      // A list-only combo answers with its picked item, or empty when nothing is picked, never
      // with its stored text.
      return c->index >= 0 ? c->items.value(c->index) : QString();
    case Shape::List:
      return {};
    case Shape::Progress:
      return QString::number(c->value);
    case Shape::DateTime:
      // The format decides which value is shown: "M/d/yy" contains 'd', so the date is formatted;
      // "h:mm AP" does not, so the time is.
      return c->format.contains(QLatin1Char('d')) ? c->date.toString(c->format) : c->time.toString(c->format);
    default:
      return c->text;
  }
}

void TableFields::setText(const QString& name, const QString& t) {
  Control* c = find(name);
  if (!c) return;
  switch (c->shape) {
    case Shape::Progress:
      c->value = t.toInt();
      return;
    case Shape::ListCombo:
      // A list picks the item with that text, if it has one.
      if (const qsizetype i = c->items.indexOf(t); i >= 0) c->index = int(i);
      return;
    case Shape::List:
    case Shape::DateTime:
      return;
    case Shape::Edit:
      // The reaction runs only on a real change. This also ends the recursion when textChanged
      // writes the same text back.
      if (c->text == t) return;
      c->text = t;
      textChanged(name);
      return;
    default:
      c->text = t;
  }
}

void TableFields::setEnabled(const QString& name, bool on) {
  if (Control* c = find(name)) c->enabled = on;
  // Runs after every call, even for an unknown name, because the callback is tied to any
  // enabled-state change.
  if (onUnlock) onUnlock();
}

bool TableFields::isEnabled(const QString& name) const {
  const Control* c = find(name);
  // A control on a disabled page reads as disabled whatever its own enabled flag says.
  return c && c->enabled && !c->onDisabledPage;
}

void TableFields::setFill(const QString& name, uint32_t rgb) {
  if (Control* c = find(name)) c->fill = rgb;
}

void TableFields::setValue(const QString& name, int v) {
  if (Control* c = find(name); c && c->shape == Shape::Progress) c->value = v;
}

void TableFields::setItems(const QString& name, const QStringList& items, int selected) {
  Control* c = find(name);
  if (!c || (c->shape != Shape::Combo && c->shape != Shape::ListCombo)) return;
  c->items = items;
  // A selection out of range leaves no item picked and an empty text.
  c->index = selected >= 0 && selected < items.size() ? selected : -1;
  c->text = c->index >= 0 ? items[c->index] : QString();
}

int TableFields::itemCount(const QString& name) const {
  const Control* c = find(name);
  return c && (c->shape == Shape::List || c->shape == Shape::Combo || c->shape == Shape::ListCombo)
             ? int(c->items.size())
             : 0;
}

void TableFields::addItem(const QString& name, const QString& t) {
  if (Control* c = find(name); c && c->shape == Shape::List) c->items << t;
}

void TableFields::clearItems(const QString& name) {
  if (Control* c = find(name); c && c->shape == Shape::List) c->items.clear();
}

void TableFields::removeFirstItems(const QString& name, int count) {
  if (Control* c = find(name); c && c->shape == Shape::List)
    c->items.remove(0, std::min<qsizetype>(count, c->items.size()));
}

// Nothing scrolls here; the call only records the name if it is unknown.
void TableFields::scrollToLast(const QString& name) { (void)find(name); }

bool TableFields::checked(const QString& name) const {
  const Control* c = find(name);
  return c && c->shape == Shape::Check && c->checked;
}

void TableFields::setChecked(const QString& name, bool on) {
  Control* c = find(name);
  // boxChanged runs only when the state really flips, which keeps cascades from select-all boxes
  // finite.
  if (!c || c->shape != Shape::Check || c->checked == on) return;
  c->checked = on;
  boxChanged(name, on);
}

int TableFields::index(const QString& name) const {
  const Control* c = find(name);
  return c && (c->shape == Shape::Combo || c->shape == Shape::ListCombo) ? c->index : -1;
}

void TableFields::setIndex(const QString& name, int i) {
  Control* c = find(name);
  if (!c || (c->shape != Shape::Combo && c->shape != Shape::ListCombo)) return;
  // Same range rule as setItems: an out-of-range index clears both the selection and the text.
  c->index = i >= 0 && i < c->items.size() ? i : -1;
  c->text = c->index >= 0 ? c->items[c->index] : QString();
}

QDate TableFields::date(const QString& name) const {
  const Control* c = find(name);
  return c && c->shape == Shape::DateTime ? c->date : QDate();
}

void TableFields::setDate(const QString& name, const QDate& d) {
  // An invalid date is ignored, so the field keeps its last valid value, at first 2000-01-01.
  if (Control* c = find(name); c && c->shape == Shape::DateTime && d.isValid()) c->date = d;
}

QTime TableFields::time(const QString& name) const {
  const Control* c = find(name);
  return c && c->shape == Shape::DateTime ? c->time : QTime();
}

void TableFields::setTime(const QString& name, const QTime& t) {
  if (Control* c = find(name); c && c->shape == Shape::DateTime && t.isValid()) c->time = t;
}

void TableFields::setVisible(const QString& name, bool on) {
  if (Control* c = find(name)) c->visible = on;
}

int TableFields::column(const QString& grid, const Grid& g, const QString& name) const {
  const int c = g.columns.value(name, -1);
  // An unknown column is recorded as "grid.column".
  if (c < 0) report(grid + QLatin1Char('.') + name);
  return c;
}

int TableFields::rowCount(const QString& grid) const {
  const auto it = grids_.constFind(grid);
  if (it == grids_.cend()) {
    report(grid);
    return 0;
  }
  return it->rows;
}

QVariant TableFields::cell(const QString& grid, int row, const QString& name) const {
  const auto it = grids_.constFind(grid);
  if (it == grids_.cend()) {
    report(grid);
    return {};
  }
  const int c = column(grid, *it, name);
  if (c < 0 || row < 0 || row >= it->rows) return {};
  // A button column answers with its caption for every row and holds no data.
  if (!it->buttons[size_t(c)].isEmpty()) return it->buttons[size_t(c)];
  const std::vector<QVariant>& cells = it->cells[size_t(c)];
  return size_t(row) < cells.size() ? cells[size_t(row)] : QVariant();
}

void TableFields::setCell(const QString& grid, int row, const QString& name, const QVariant& value) {
  const auto it = grids_.find(grid);
  if (it == grids_.end()) {
    report(grid);
    return;
  }
  const int c = column(grid, *it, name);
  if (c < 0 || row < 0 || row >= it->rows || !it->buttons[size_t(c)].isEmpty()) return;
  std::vector<QVariant>& cells = it->cells[size_t(c)];
  // The column gets its full row count on the first valid write. Writing an invalid value to an
  // unwritten row stores nothing, because it already reads as an invalid QVariant.
  if (size_t(row) >= cells.size()) {
    if (!value.isValid()) return;
    cells.resize(size_t(it->rows));
  }
  cells[size_t(row)] = value;
}

std::optional<StatedRange> TableFields::statedRange(const QString& name) const {
  const auto it = ui::statedRanges().constFind(name);
  if (it == ui::statedRanges().cend()) return std::nullopt;
  return *it;
}

QString TableFields::fieldCaption(const QString& name) const {
  const QString beside = ui::captionBeside().value(name);
  if (beside.isEmpty()) return name;
  // Uses the text of the caption control beside the field, with trailing colons removed; for
  // example "Port:" gives "Port". If nothing is left, the field's own name is used.
  QString caption = text(beside).simplified();
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
  return caption.isEmpty() ? name : caption;
}

void TableFields::boxChanged(const QString& box, bool on) {
  for (const params::BoxAndField& p : params::kEnabledWhileTicked)
    if (box == QLatin1String(p.box)) setEnabled(QString::fromLatin1(p.field), on);
  if (box == QLatin1String(params::kPollingPeriod.box)) {
    const QString field = QString::fromLatin1(params::kPollingPeriod.field);
    if (!on) setText(field, QString::fromLatin1(params::kFixedPollingPeriod));
    setEnabled(field, on);
  }
  // Each of the 10 select-all boxes sets its own block of 9 event boxes. For r = 2 the block runs
  // from kFirstEventBox + 9 to kFirstEventBox + 17. Each setChecked there can run boxChanged again
  // for that box.
  for (int r = 1; r <= 10; ++r) {
    if (box != QLatin1String(params::kSelectAll[r - 1])) continue;
    for (int k = 0; k < 9; ++k)
      setChecked(QStringLiteral("rzchckbx%1").arg(params::kFirstEventBox + 9 * (r - 1) + k), on);
  }
}

void TableFields::textChanged(const QString& edit) {
  const QString t = text(edit);
  // A verify-time edit holding only "-" is cleared.
  for (const char* v : params::kVerifyTimes)
    if (edit == QLatin1String(v) && t == QLatin1String("-")) setText(edit, QString());
  // While the polling box is unticked, any other text in the polling field is replaced with the
  // fixed period.
  if (edit == QLatin1String(params::kPollingPeriod.field) &&
      !checked(QString::fromLatin1(params::kPollingPeriod.box)) && t != QLatin1String(params::kFixedPollingPeriod))
    setText(edit, QString::fromLatin1(params::kFixedPollingPeriod));
}

}  // namespace gx::cli

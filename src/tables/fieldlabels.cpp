#include "tables/fieldlabels.h"

#include <QHash>
#include <QSet>
#include <vector>

#include "tables/tables.h"

namespace gx::ui {

namespace {

// A per-language text is indexed by the language and any other sits in slot 0. A missing text
// falls back to slot 0, then slot 1, and gives an empty string when both are missing.
QString pickText(const Texts& texts, bool perLanguage, Lang lang) {
  const char* t = texts[perLanguage ? size_t(lang) : 0];
  if (!t) t = texts[0] ? texts[0] : texts[1];
  return t ? QString::fromUtf8(t) : QString();
}

// A caption as the window shows it on one line, without a closing colon.
QString oneLine(QString caption) {
  // U+00A6 becomes a space before simplified() collapses whitespace, so "Baud¦ rate :" becomes
  // "Baud rate :", loses its colon and ends as "Baud rate".
  caption.replace(QChar(0x00A6), QLatin1Char(' '));
  caption = caption.simplified();
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
  return caption.trimmed();
}

bool hasCaption(const ControlDef& d) {
  return (d.kind == Kind::Label || d.kind == Kind::Check) && d.caption[0] != nullptr;
}

class TableLabels final : public params::FieldLabels {
 public:
  TableLabels() {
    for (const std::span<const ControlDef> table : controlTables()) {
      QHash<QString, int> column;  // parent#line -> the next free column
      for (const ControlDef& d : table) {
        const QString name = QString::fromLatin1(d.name);
        const QString where = place(d.parent, d.line);
        // A place not yet seen gives column 0, and each control moves its place's next free column
        // on by its span: spans 2 and 1 put a third control at column 3.
        Entry e{&d, column.value(where), nullptr};
        column[where] = e.column + d.span;
        if (!hasCaption(d)) e.beside = lastCaptioned_.value(where);
        if (hasCaption(d)) lastCaptioned_.insert(where, &d);
        // Each line-0 label heads its parent's columns, from its own column for span columns.
        if (d.line == 0 && d.kind == Kind::Label) headings_[QString::fromLatin1(d.parent)].push_back({e.column, &d});
        entries_.insert(name, e);
      }
    }
    for (const PageDef& p : pageTable()) pages_.insert(QString::fromLatin1(p.name), &p);
  }

  QString caption(const QString& control, Lang lang) const override {
    const auto it = entries_.constFind(control);
    if (it == entries_.cend()) return control;
    const ControlDef& d = *it->def;
    if (hasCaption(d) || d.kind == Kind::Group || d.kind == Kind::Button) {
      const QString own = oneLine(pickText(d.caption, d.inCaptionSet, lang));
      if (!own.isEmpty()) return own;
    }
    // With no own caption, the label beside the control and, for a check box or combo, the line-0
    // heading over its column are joined. "Speed:" beside it and "Port A" above it give "Speed /
    // Port A"; with neither, the control's own name is returned.
    QStringList parts;
    if (it->beside) parts << oneLine(pickText(it->beside->caption, it->beside->inCaptionSet, lang));
    if (d.kind == Kind::Check || d.kind == Kind::Combo || d.kind == Kind::ListCombo)
      if (const ControlDef* h = heading(d, it->column)) parts << oneLine(pickText(h->caption, h->inCaptionSet, lang));
    parts.removeAll(QString());
    return parts.isEmpty() ? control : parts.join(QLatin1String(" / "));
  }

  QString page(const QString& control, Lang lang) const override {
    QString at = control;
    QSet<QString> seen;  // a table mistake must not loop
    // Climbs the parent chain to the first name that is a page. seen stops a chain that comes back
    // on itself, and an unknown name or a missing parent gives an empty page.
    while (!seen.contains(at)) {
      seen.insert(at);
      if (const PageDef* p = pages_.value(at)) {
        const QString c = oneLine(pickText(p->caption, p->inCaptionSet, lang));
        return c.isEmpty() ? at : c;
      }
      const auto it = entries_.constFind(at);
      if (it == entries_.cend() || !it->def->parent) return {};
      at = QString::fromLatin1(it->def->parent);
    }
    return {};
  }

  QStringList items(const QString& combo, Lang lang) const override {
    const auto it = entries_.constFind(combo);
    if (it == entries_.cend() || !it->def->items[0]) return {};
    // A combo's items are held as one text divided by '|'.
    return pickText(it->def->items, it->def->itemsInCaptionSet, lang).split(QLatin1Char('|'));
  }

 private:
  struct Entry {
    const ControlDef* def;
    int column;
    const ControlDef* beside;
  };
  struct Heading {
    int column;
    const ControlDef* def;
  };
  static QString place(const char* parent, int line) {
    return QString::fromLatin1(parent ? parent : "") + QLatin1Char('#') + QString::number(line);
  }
  // The label on the first line of the parent standing over the column.
  const ControlDef* heading(const ControlDef& d, int column) const {
    if (d.line == 0) return nullptr;
    for (const Heading& h : headings_.value(QString::fromLatin1(d.parent)))
      if (column >= h.column && column < h.column + h.def->span) return h.def;
    return nullptr;
  }

  QHash<QString, Entry> entries_;
  QHash<QString, const ControlDef*> lastCaptioned_;
  QHash<QString, std::vector<Heading>> headings_;
  QHash<QString, const PageDef*> pages_;
};

// The tables above, built the first time a label is asked for: the window
// hands these out as it starts but needs none before its first paint.
class LazyLabels final : public params::FieldLabels {
 public:
  QString caption(const QString& control, Lang lang) const override { return tables().caption(control, lang); }
  QString page(const QString& control, Lang lang) const override { return tables().page(control, lang); }
  QStringList items(const QString& combo, Lang lang) const override { return tables().items(combo, lang); }

 private:
  static const TableLabels& tables() {
    static const TableLabels labels;
    return labels;
  }
};

}  // namespace

const params::FieldLabels& windowFieldLabels() {
  static const LazyLabels labels;
  return labels;
}

}  // namespace gx::ui

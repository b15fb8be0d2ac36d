/*
 * Builds the backup a safe write keeps: the profile that a read of the given image followed by an
 * export would produce, made without changing the real window. Overlay wraps the window's
 * FieldAccess and keeps text, check, index and cell writes in its own hashes. It drops every other
 * write, while reads it has no entry for go to the window. ImageProfileBytes resets the overlay,
 * spreads the image over it and serializes the backup profile built from it. BackupProfileWriter
 * wraps this in a callback that keeps references to its four arguments, so they must outlive the
 * callback.
 */
#include "profiles/backupprofile.h"

#include <QHash>

#include "base/atomicfile.h"
#include "base/fields.h"
#include "params/homepage.h"
#include "profiles/xmlc.h"
#include "profiles/xmldoc.h"

namespace gx::profiles {

namespace {

// The window's fields with a layer of changes on top: reads see the layer
// first, writes go only to it. Combos know their items from the tables, so
// an index the image holds is taken even where the window has no such item yet.
class Overlay final : public FieldAccess {
 public:
  Overlay(FieldAccess& base, const params::FieldLabels& labels, Lang lang)
      : base_(base), labels_(labels), lang_(lang) {}

  // An overlaid entry wins even when its text is empty, since contains tests the key and not the
  // value.
  QString text(const QString& n) const override { return texts_.contains(n) ? texts_.value(n) : base_.text(n); }
  void setText(const QString& n, const QString& t) override { texts_.insert(n, t); }
  // Dropped: the window keeps its enabled state, and isEnabled below reads it unchanged.
  void setEnabled(const QString&, bool) override {}
  bool isEnabled(const QString& n) const override { return base_.isEnabled(n); }
  void setFill(const QString&, uint32_t) override {}
  void setValue(const QString&, int) override {}
  void setItems(const QString&, const QStringList&, int) override {}
  // The labels table wins whenever it lists any item for n in lang. A combo with five labelled
  // items reports 5 even while the window's combo holds none, so an index the image holds is still
  // taken.
  int itemCount(const QString& n) const override {
    const qsizetype known = labels_.items(n, lang_).size();
    return known > 0 ? int(known) : base_.itemCount(n);
  }
  void addItem(const QString&, const QString&) override {}
  void clearItems(const QString&) override {}
  void scrollToLast(const QString&) override {}
  bool checked(const QString& n) const override { return checks_.contains(n) ? checks_.value(n) : base_.checked(n); }
  void setChecked(const QString& n, bool on) override { checks_.insert(n, on); }
  int index(const QString& n) const override { return indexes_.contains(n) ? indexes_.value(n) : base_.index(n); }
  // The text is set to the item's label so that text(n) agrees with the index. An index outside
  // the table, such as -1 or 7 of a five-item list, stores empty text.
  void setIndex(const QString& n, int i) override {
    indexes_.insert(n, i);
    const QStringList items = labels_.items(n, lang_);
    texts_.insert(n, i >= 0 && i < items.size() ? items[i] : QString());
  }
  QDate date(const QString& n) const override { return base_.date(n); }
  void setDate(const QString&, const QDate&) override {}
  QTime time(const QString& n) const override { return base_.time(n); }
  void setTime(const QString&, const QTime&) override {}
  void setVisible(const QString&, bool) override {}
  // Rows come only from the window, but setCell stores a cell at any row it is given.
  int rowCount(const QString& g) const override { return base_.rowCount(g); }
  QVariant cell(const QString& g, int r, const QString& c) const override {
    const QString k = key(g, r, c);
    return cells_.contains(k) ? cells_.value(k) : base_.cell(g, r, c);
  }
  void setCell(const QString& g, int r, const QString& c, const QVariant& v) override {
    cells_.insert(key(g, r, c), v);
  }
  QString fieldCaption(const QString& n) const override { return base_.fieldCaption(n); }

 private:
  // Joins the three parts with '/': group "g", row 2, column "c" gives "g/2/c".
  static QString key(const QString& g, int r, const QString& c) {
    return g + QLatin1Char('/') + QString::number(r) + QLatin1Char('/') + c;
  }
  // Referenced, not owned: the window's fields must outlive the overlay.
  FieldAccess& base_;
  const params::FieldLabels& labels_;
  Lang lang_;
  QHash<QString, QString> texts_;
  QHash<QString, bool> checks_;
  QHash<QString, int> indexes_;
  QHash<QString, QVariant> cells_;
};

}  // namespace

QByteArray ImageProfileBytes(const params::ImageBytes& image, FieldAccess& fields, Dialogs& dialogs,
                             const params::FieldLabels& labels, Lang lang) {
  // A new overlay for each call, so every backup starts from the window with no earlier changes.
  Overlay overlay(fields, labels, lang);
  // The reset's writes land in the overlay or are dropped, never in fields.
  ResetForRead(overlay);
  params::ParameterImage read;
  read.bytes = image;
  read.SpreadOverFields(overlay, dialogs);
  return xml::write(BuildBackupProfile(overlay));
}

params::BackupWriter BackupProfileWriter(FieldAccess& fields, Dialogs& dialogs, const params::FieldLabels& labels,
                                         const Captions& captions) {
  return [&fields, &dialogs, &labels, &captions](const QString& path, const params::ImageBytes& image) {
    // Passes on writeFileAtomically's result, which is empty on success and otherwise the reason
    // the write failed.
    return writeFileAtomically(path, ImageProfileBytes(image, fields, dialogs, labels, captions.lang()));
  };
}

}  // namespace gx::profiles

// Field behaviours of the parameter pages that need no device: fields
// enabled by their boxes, the select-all boxes of the number matrix, the
// HEX packet edits, the digit-only IP part edits and two text rules.
//
// Boxes that enable a field react to every change of state, so a read or a
// loaded profile that ticks a box also enables its field. A HEX box empties
// its packet edit only on the user's click: a program restoring a packet
// writes the text and the box (QAbstractButton::setChecked, as
// FieldAccess::setChecked does) in either order and keeps both.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include "params/fieldrules.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

template <class T>
T* field(TForm1& form, const QString& name) {
  return qobject_cast<T*>(form.fields().find(name));
}
template <class T>
T* field(TForm1& form, const char* name) {
  return field<T>(form, QString::fromLatin1(name));
}

// Wires a control once it exists, so wiring makes no page before it is needed.
template <class T, class F>
void whenMade(TForm1& form, const QString& name, F wire) {
  form.fields().whenMade(name, [wire = std::move(wire)](QWidget* w) {
    if (auto* t = qobject_cast<T*>(w)) wire(t);
  });
}
template <class T, class F>
void whenMade(TForm1& form, const char* name, F wire) {
  whenMade<T>(form, QString::fromLatin1(name), std::move(wire));
}

// The character a key press types, the way the edits' key filters count
// keys: Backspace is 8, Return 13, any other key its text. Keys that type
// nothing (arrows, Delete, Home ...) are not characters and are never filtered.
bool typedCharacter(const QKeyEvent* k, char16_t& code) {
  switch (k->key()) {
    case Qt::Key_Backspace:
      code = 8;
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      code = 13;
      return true;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default:
      break;
  }
  if (k->text().isEmpty()) return false;
  code = k->text().at(0).unicode();
  return true;
}

// IP address parts: digits, Backspace, Return and code 16 pass; every other
// character is dropped.
class DigitKeyFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    char16_t c = 0;
    if (!typedCharacter(static_cast<QKeyEvent*>(e), c)) return false;
    const bool pass = c == 8 || c == 13 || c == 16 || (c >= u'0' && c <= u'9');
    return !pass;
  }
};

// A packet edit while its HEX box is ticked: only Backspace and hexadecimal
// digits pass, and a blank is put after every byte pair, so the text reads
// "01 02 0A". With the box unticked every key passes.
class HexKeyFilter final : public QObject {
 public:
  HexKeyFilter(QLineEdit* edit, QAbstractButton* box) : QObject(edit), edit_(edit), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    char16_t c = 0;
    if (!box_->isChecked() || !edit_->isEnabled() || !typedCharacter(static_cast<QKeyEvent*>(e), c)) return false;
    const bool backspace = c == 8;
    const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    // A full pair is followed by a blank before the next key, even a dropped one.
    const qsizetype length = edit_->text().size();
    if (length > 1 && (length - 2) % 3 == 0 && !backspace) edit_->setText(edit_->text() + QLatin1Char(' '));
    edit_->setCursorPosition(int(edit_->text().size()));
    return !(backspace || hexDigit);
  }

 private:
  QLineEdit* edit_;
  QAbstractButton* box_;
};

using params::BoxAndField;

// The field is enabled exactly while the box is ticked.
void enableWhileTicked(TForm1& form, const char* box, const char* target) {
  whenMade<QAbstractButton>(form, box, [&form, target](QAbstractButton* b) {
    QWidget* w = form.fields().find(QString::fromLatin1(target));
    if (!w) return;
    w->setEnabled(b->isChecked());
    QObject::connect(b, &QAbstractButton::toggled, w, [w](bool on) { w->setEnabled(on); });
  });
}

// Event box k of authorised number r (1-based), hidden columns included.
QString eventBox(int r, int k) { return QStringLiteral("rzchckbx%1").arg(params::kFirstEventBox + 9 * (r - 1) + k); }

void wireSelectAll(TForm1& form) {
  for (int r = 1; r <= 10; ++r) {
    whenMade<QAbstractButton>(form, params::kSelectAll[r - 1], [&form, r](QAbstractButton* all) {
      QList<QAbstractButton*> events;
      for (int k = 0; k < 9; ++k)
        if (auto* b = field<QAbstractButton>(form, eventBox(r, k))) events << b;
      // A later change of one event box does not move the select-all box.
      QObject::connect(all, &QAbstractButton::toggled, all, [events](bool on) {
        for (QAbstractButton* b : events) b->setChecked(on);
      });
    });
  }
}

void wireHexPackets(TForm1& form) {
  for (const BoxAndField& p : params::kHexPackets) {
    whenMade<QAbstractButton>(form, p.box, [&form, p](QAbstractButton* box) {
      auto* edit = field<QLineEdit>(form, p.field);
      if (!edit) return;
      // Text and hexadecimal bytes never mix: the user's tick or untick starts afresh.
      QObject::connect(box, &QAbstractButton::clicked, edit, [edit] { edit->clear(); });
      edit->installEventFilter(new HexKeyFilter(edit, box));
    });
  }
}

// IP address part edits of the Ethernet page and of the two second field sets.
constexpr const char* kIpParts[] = {
    "RzEdit64", "RzEdit65", "RzEdit66", "RzEdit67", "RzEdit33", "RzEdit37", "RzEdit50",
    "RzEdit59", "RzEdit60", "RzEdit61", "RzEdit62", "RzEdit63", "RzEdit51", "RzEdit52",
    "RzEdit53", "RzEdit54", "RzEdit55", "RzEdit56", "RzEdit57", "RzEdit58", "edt37",
    "edt36",    "edt35",    "edt1",     "edt53",    "edt54",    "edt55",    "edt56",
};

void wireDigitEdits(TForm1& form) {
  for (const char* name : kIpParts)
    whenMade<QLineEdit>(form, name, [](QLineEdit* e) { e->installEventFilter(new DigitKeyFilter(e)); });
}

void wireVerifyTimes(TForm1& form) {
  for (const char* name : params::kVerifyTimes) {
    whenMade<QLineEdit>(form, name, [](QLineEdit* e) {
      QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        if (t == QLatin1String("-")) e->clear();
      });
    });
  }
}

void wirePollingPeriod(TForm1& form) {
  // The polling period is fixed unless its box is ticked.
  whenMade<QAbstractButton>(form, params::kPollingPeriod.box, [&form](QAbstractButton* box) {
    auto* e = field<QLineEdit>(form, params::kPollingPeriod.field);
    if (!e) return;
    const QString fixed = QLatin1String(params::kFixedPollingPeriod);
    QObject::connect(e, &QLineEdit::textChanged, e, [box, e, fixed](const QString& t) {
      if (!box->isChecked() && t != fixed) e->setText(fixed);
    });
    QObject::connect(box, &QAbstractButton::toggled, e, [e, fixed](bool on) {
      if (!on) e->setText(fixed);
      e->setEnabled(on);
    });
    e->setEnabled(box->isChecked());
  });
}

}  // namespace

void wireFieldBehaviours(TForm1& form) {
  for (const BoxAndField& p : params::kEnabledWhileTicked) enableWhileTicked(form, p.box, p.field);
  wireSelectAll(form);
  wireHexPackets(form);
  wireDigitEdits(form);
  wireVerifyTimes(form);
  wirePollingPeriod(form);
}

QStringList FieldBehaviourNames() {
  QStringList names;
  const auto add = [&names](std::initializer_list<const char*> list) {
    for (const char* n : list) names << QString::fromLatin1(n);
  };
  for (const BoxAndField& p : params::kEnabledWhileTicked) add({p.box, p.field});
  for (int r = 1; r <= 10; ++r) {
    add({params::kSelectAll[r - 1]});
    for (int k = 0; k < 9; ++k) names << eventBox(r, k);
  }
  for (const BoxAndField& p : params::kHexPackets) add({p.box, p.field});
  for (const char* n : kIpParts) add({n});
  for (const char* n : params::kVerifyTimes) add({n});
  add({params::kPollingPeriod.box, params::kPollingPeriod.field});
  return names;
}

}  // namespace gx::ui

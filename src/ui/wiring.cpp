/*
 * Defers each button connection until the form reports the named widget made, then runs the stored
 * action on click; a widget that is not a button gets no connection.
 */
#include "ui/wiring.h"

#include <QAbstractButton>

#include "ui/tform1.h"

namespace gx::ui {

void onClick(TForm1& form, const char* name, std::function<void()> action) {
  form.fields().whenMade(QString::fromLatin1(name), [action = std::move(action)](QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) QObject::connect(b, &QAbstractButton::clicked, b, action);
  });
}

void wireButtons(TForm1& form, CommForm& comm, std::span<const CommandButton> buttons) {
  CommForm* c = &comm;
  // The function pointer is copied, not the table entry.
  for (const CommandButton& b : buttons) onClick(form, b.name, [c, run = b.action] { run(*c); });
}

}  // namespace gx::ui

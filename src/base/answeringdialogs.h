#pragma once
// Dialogs that never wait for a person: every question is answered yes
// (a question over a table by onTable when set), file dialogs are cancelled,
// and each message is kept in `last` and handed to onShown. For runs with
// nobody at the screen (pictures, benchmarks).
#include <functional>

#include "base/fields.h"

namespace gx {

class AnsweringDialogs final : public Dialogs {
 public:
  void messageBox(const QString& t) override { shown(t); }
  void messageDialog(const QString& t) override { shown(t); }
  void errorBox(const QString& t, const QString&) override { shown(t); }
  bool askYesNo(const QString&) override { return true; }
  bool askOkCancel(const QString&) override { return true; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
  bool askTable(const QString& text, const QStringList& headers, const QList<QStringList>& rows) override {
    return onTable ? onTable(text, headers, rows) : askYesNo(tableText(text, headers, rows));
  }

  QString last;
  std::function<void(const QString&)> onShown;
  std::function<bool(const QString&, const QStringList&, const QList<QStringList>&)> onTable;

 private:
  void shown(const QString& t) {
    last = t;
    if (onShown) onShown(t);
  }
};

}  // namespace gx

#pragma once
// Dialogs for a run with nobody at a screen: every message is kept with its
// kind, questions get the answer the run was told to give, and the file
// dialogs answer with the file the command line names.
#include <QString>
#include <functional>
#include <vector>

#include "base/fields.h"

namespace gx::cli {

class CliDialogs final : public Dialogs {
 public:
  enum class Kind : uint8_t { Box, Dialog, Error };
  struct Message {
    Kind kind;
    QString text;
    QString detail;
  };

  void messageBox(const QString& t) override { shown({Kind::Box, t, {}}); }
  void messageDialog(const QString& t) override { shown({Kind::Dialog, t, {}}); }
  void errorBox(const QString& t, const QString& detail) override { shown({Kind::Error, t, detail}); }
  bool askYesNo(const QString& t) override { return answer(t); }
  bool askOkCancel(const QString& t) override { return answer(t); }
  QString openFile(const QString&, const QString&, const QString&) override { return file; }
  QString saveFile(const QString&, const QString&, const QString&) override { return file; }

  // What the next file dialog answers.
  QString file;
  // How questions are answered; no answer given means no.
  std::function<bool(const QString&)> answerQuestion;
  // Told of every message as it is shown.
  std::function<void()> onShown;
  std::vector<Message> messages;

 private:
  void shown(Message m) {
    messages.push_back(std::move(m));
    if (onShown) onShown();
  }
  bool answer(const QString& t) { return answerQuestion && answerQuestion(t); }
};

}  // namespace gx::cli

#pragma once
// Dialogs for a run with nobody at a screen: every message is kept with its
// kind, questions get the answer the run was told to give, and the file
// dialogs answer with the file the command line names.
#include <QString>
#include <functional>

#include "base/helddialogs.h"

namespace gx::cli {

class CliDialogs final : public HeldDialogs {
 public:
  bool askYesNo(const QString& t) override { return answer(t); }
  bool askOkCancel(const QString& t) override { return answer(t); }
  QString openFile(const QString&, const QString&, const QString&) override { return file; }
  QString saveFile(const QString&, const QString&, const QString&) override { return file; }

  // What the next file dialog answers.
  QString file;
  // How questions are answered; no answer given means no.
  std::function<bool(const QString&)> answerQuestion;

 private:
  bool answer(const QString& t) { return answerQuestion && answerQuestion(t); }
};

}  // namespace gx::cli

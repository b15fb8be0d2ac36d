#pragma once
// Dialogs that never block: what they show is recorded in order; questions
// take the answers a scenario queued.
#include <QString>
#include <deque>

#include "base/fields.h"

namespace gx::drive {

class DriverDialogs final : public Dialogs {
 public:
  struct Shown {
    QString kind;  // box, dialog, error, question, file, checks
    QString text;
  };
  void messageBox(const QString& text) override { shown.push_back({QStringLiteral("box"), text}); }
  void messageDialog(const QString& text) override { shown.push_back({QStringLiteral("dialog"), text}); }
  void errorBox(const QString& text, const QString&) override { shown.push_back({QStringLiteral("error"), text}); }
  bool askYesNo(const QString& text) override { return answer(text, QStringLiteral("yes")); }
  bool askOkCancel(const QString& text) override { return answer(text, QStringLiteral("ok")); }

  QString openFile(const QString& title, const QString& proposed, const QString& filter) override {
    return file(title, proposed, filter);
  }
  QString saveFile(const QString& title, const QString& proposed, const QString& filter) override {
    return file(title, proposed, filter);
  }
  // Recorded as the title and a "[x] caption" / "[ ] caption" line per box.
  std::optional<QList<bool>> askChecks(const QString& title, const QStringList& captions,
                                       const QList<bool>& states) override {
    shown.push_back({QStringLiteral("checks"), checksText(title, captions, states)});
    if (checkReplies.empty()) return std::nullopt;  // nobody answered: cancelled
    const std::optional<QList<bool>> r = checkReplies.front();
    checkReplies.pop_front();
    return r;
  }

  std::deque<Shown> shown;
  std::deque<QString> replies;                          // yes, no, ok, cancel
  std::deque<QString> files;                            // a path, or empty for cancel
  std::deque<std::optional<QList<bool>>> checkReplies;  // box states, or nothing for cancel
  QString lastProposed, lastFilter;                     // the last file dialog's starting path and filters

 private:
  QString file(const QString& title, const QString& proposed, const QString& filter) {
    shown.push_back({QStringLiteral("file"), title});
    lastProposed = proposed;
    lastFilter = filter;
    if (files.empty()) return {};
    const QString f = files.front();
    files.pop_front();
    return f;
  }
  bool answer(const QString& text, const QString& positive) {
    shown.push_back({QStringLiteral("question"), text});
    if (replies.empty()) return false;  // nobody answered: the safe choice
    const QString r = replies.front();
    replies.pop_front();
    return r == positive;
  }
};

}  // namespace gx::drive

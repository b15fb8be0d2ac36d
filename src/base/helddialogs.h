#pragma once
// Dialogs that can hold their messages back. A sequence of many transfers
// (a whole site) judges each step by the boxes the step showed and reports
// once at its end: while `holding`, boxes, dialogs and errors are kept here
// instead of shown. Questions and file dialogs always reach the target.
// Without a target nothing is shown at all: every message is kept.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "base/fields.h"

namespace gx {

class HeldDialogs : public Dialogs {
 public:
  enum class Kind : uint8_t { Box, Dialog, Error };
  struct Message {
    Kind kind;
    QString text;
    QString detail;
  };

  explicit HeldDialogs(Dialogs* target = nullptr) : target_(target) {}

  void messageBox(const QString& t) override {
    if (!keep({Kind::Box, t, {}})) target_->messageBox(t);
  }
  void messageDialog(const QString& t) override {
    if (!keep({Kind::Dialog, t, {}})) target_->messageDialog(t);
  }
  void errorBox(const QString& t, const QString& detail) override {
    if (!keep({Kind::Error, t, detail})) target_->errorBox(t, detail);
  }
  bool askYesNo(const QString& t) override { return target_ && target_->askYesNo(t); }
  bool askOkCancel(const QString& t) override { return target_ && target_->askOkCancel(t); }
  QString openFile(const QString& title, const QString& folder, const QString& filter) override {
    return target_ ? target_->openFile(title, folder, filter) : QString();
  }
  QString saveFile(const QString& title, const QString& folder, const QString& filter) override {
    return target_ ? target_->saveFile(title, folder, filter) : QString();
  }
  bool askTable(const QString& text, const QStringList& headers, const QList<QStringList>& rows) override {
    return target_ ? target_->askTable(text, headers, rows) : askYesNo(tableText(text, headers, rows));
  }
  std::optional<QList<bool>> askChecks(const QString& title, const QStringList& captions,
                                       const QList<bool>& states) override {
    return target_ ? target_->askChecks(title, captions, states) : std::nullopt;
  }

  // How a step went that was to show the box `success` (any box when anyBox,
  // none when empty) and nothing else, judged by the messages kept since
  // mark: nothing when it went so; else the first other message as one line
  // (its text, then its detail's lines apart, each through translate), or
  // stopped() when the box never came.
  [[nodiscard]] std::optional<QString> failureSince(size_t mark, const QString& success, bool anyBox,
                                                    const std::function<QString(const QString&)>& translate,
                                                    const std::function<QString()>& stopped) const {
    for (size_t i = mark; i < messages.size(); ++i) {
      const Message& m = messages[i];
      if (m.kind == Kind::Box && (anyBox || m.text.simplified() == success.simplified())) continue;
      const QString text = translate(m.text.simplified());
      if (m.detail.isEmpty()) return text;
      QStringList lines;
      for (const QString& l : m.detail.split(QLatin1Char('\n')))
        if (const QString line = l.simplified(); !line.isEmpty()) lines << line;
      return text + QStringLiteral(": ") + translate(lines.join(QStringLiteral(" - ")));
    }
    if (!success.isEmpty() && !anyBox && messages.size() <= mark) return stopped();
    return std::nullopt;
  }

  bool holding = false;           // with a target: keep the messages instead of showing them
  std::vector<Message> messages;  // the ones kept, oldest first
  std::function<void()> onShown;  // told of every message kept

 private:
  bool keep(Message m) {
    if (target_ && !holding) return false;
    messages.push_back(std::move(m));
    if (onShown) onShown();
    return true;
  }
  Dialogs* target_;
};

}  // namespace gx

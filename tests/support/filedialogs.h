#pragma once
// Files and file dialogs for the tests of the save and load commands.
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>

#include "base/fields.h"

namespace gx::test {

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Records what the file dialogs were given and what was shown; answers the
// open and save dialogs with `answer`, and every question with No.
class FileDialogs final : public gx::Dialogs {
 public:
  struct Asked {
    QString title, folder, filter;
  };
  void messageBox(const QString& t) override { shown << QStringLiteral("box:") + t; }
  void messageDialog(const QString& t) override { shown << QStringLiteral("dialog:") + t; }
  void errorBox(const QString& t, const QString&) override { shown << QStringLiteral("error:") + t; }
  bool askYesNo(const QString&) override { return false; }
  bool askOkCancel(const QString&) override { return false; }
  QString openFile(const QString& title, const QString& folder, const QString& filter) override {
    asked.push_back({title, folder, filter});
    return answer;
  }
  QString saveFile(const QString& title, const QString& folder, const QString& filter) override {
    asked.push_back({title, folder, filter});
    return answer;
  }
  QString answer;  // empty: the user cancels
  QList<Asked> asked;
  QStringList shown;
};

}  // namespace gx::test

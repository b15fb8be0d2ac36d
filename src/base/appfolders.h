#pragma once
// Where the program keeps the files it writes for the user (profiles, CSV
// exports): a named folder under the program's folder, or, when that cannot
// be written (an installed program), the same name in the user's
// application data folder.
#include <QString>

namespace gx {

struct AppFolders {
  QString program;
  QString user;

  // `name` under QCoreApplication::applicationDirPath() and under QStandardPaths::AppDataLocation.
  [[nodiscard]] static AppFolders standard(const QString& name);
  // The folder to save into, created with its parents when missing.
  [[nodiscard]] QString forSaving() const;
  // The folder an open dialog starts in; nothing is created.
  [[nodiscard]] QString forLoading() const;
};

}  // namespace gx

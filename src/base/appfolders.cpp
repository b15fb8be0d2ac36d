#include "base/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace gx {

namespace {
bool writableFolder(const QString& path) {
  const QFileInfo info(path);
  return info.isDir() && info.isWritable();
}
}  // namespace

AppFolders AppFolders::standard(const QString& name) {
  return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + name,
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name};
}

QString AppFolders::forSaving() const {
  if (QDir().mkpath(program) && writableFolder(program)) return program;
  QDir().mkpath(user);
  return user;
}

QString AppFolders::forLoading() const {
  if (writableFolder(program)) return program;
  if (QFileInfo(user).isDir()) return user;
  return program;
}

}  // namespace gx

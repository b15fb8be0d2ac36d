#include "base/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace gx {

namespace {

bool writableFolder(const QString& path) {
  const QFileInfo info(path);
  return info.isDir() && info.isWritable();
}

// Trees that package managers and `make install` put programs into.
constexpr const char* kSystemTrees[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/opt", "/snap", "/nix"};

bool inSystemTree(const QString& absolute) {
  for (const char* tree : kSystemTrees) {
    const QLatin1String t(tree);
    if (absolute == t || absolute.startsWith(t + QLatin1Char('/'))) return true;
  }
  return false;
}

}  // namespace

uint CurrentUserId() {
#ifdef Q_OS_UNIX
  return uint(geteuid());
#else
  return 0;
#endif
}

QString UserDataFolder() {
  // The generic location, not the application's: gx90config and gx90cli
  // would otherwise each get a folder of their own name.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/gx90config");
}

bool KeepsFilesBeside(const QString& dir, uint uid) {
  // Resolve links, so that a link in the user's folder to /usr/bin counts as /usr/bin.
  QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
  QFileInfo info(path);
  while (!info.exists()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) return false;
    path = parent;
    info = QFileInfo(path);
  }
  const QString real = info.canonicalFilePath();
#ifdef Q_OS_UNIX
  if (info.ownerId() != uid) return false;
#else
  Q_UNUSED(uid);
#endif
  return !inSystemTree(real.isEmpty() ? path : real);
}

AppFolders AppFolders::of(const QString& name, const QString& programDir, const QString& userDataDir, uint uid) {
  return {programDir + QLatin1Char('/') + name, userDataDir + QLatin1Char('/') + name,
          KeepsFilesBeside(programDir, uid)};
}

AppFolders AppFolders::standard(const QString& name) {
  return of(name, QCoreApplication::applicationDirPath(), UserDataFolder(), CurrentUserId());
}

QString AppFolders::forSaving() const {
  if (besideProgram && QDir().mkpath(program) && writableFolder(program)) return program;
  QDir().mkpath(user);
  return user;
}

QString AppFolders::forLoading() const {
  if (besideProgram) {
    if (writableFolder(program)) return program;
    if (QFileInfo(user).isDir()) return user;
    return program;
  }
  return user;
}

}  // namespace gx

#pragma once
// Where the program keeps the files it writes for the user (profiles,
// backups, CSV exports): a named folder beside the program where the program
// runs from a folder of the user's own (a build folder, an unpacked copy),
// else the same name in one per-user data folder that the window and the
// command line share. An installed program never writes beside itself, not
// even when run by the superuser, who can write anywhere.
#include <QString>

namespace gx {

struct AppFolders {
  QString program;
  QString user;
  bool besideProgram = true;  // false: program is never used, whatever its permissions

  // `name` beside the running program and in UserDataFolder(), with the
  // choice made by KeepsFilesBeside for the program's folder and this process's user.
  [[nodiscard]] static AppFolders standard(const QString& name);
  // The same for a given program folder, per-user data folder and user id.
  [[nodiscard]] static AppFolders of(const QString& name, const QString& programDir, const QString& userDataDir,
                                     uint uid);
  // The folder to save into, created with its parents when missing.
  [[nodiscard]] QString forSaving() const;
  // The folder an open dialog starts in; nothing is created.
  [[nodiscard]] QString forLoading() const;
};

// The per-user data folder of every program of the tool, whatever its name:
// ~/.local/share/gx90config on Linux.
[[nodiscard]] QString UserDataFolder();

// Whether a program in `dir` may keep its files beside itself for the user
// `uid`: the user owns the folder (or, while it does not exist yet, its
// nearest existing parent) and it lies outside the trees programs are
// installed into (the superuser owns those too).
[[nodiscard]] bool KeepsFilesBeside(const QString& dir, uint uid);

// The effective user id of this process (0 on systems without one).
[[nodiscard]] uint CurrentUserId();

}  // namespace gx

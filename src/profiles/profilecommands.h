#pragma once
// Saving and loading gateway profiles: the commands behind "Export Gateway
// Profile" (Button5) and "Load Gateway Profile" (Button6), with their file
// dialogs, folder and messages. Neither talks to the gateway.
#include <QDateTime>
#include <QString>
#include <functional>

#include "base/appfolders.h"

namespace gx {

class FieldAccess;
class Dialogs;
class Captions;

namespace profiles {

// Where profiles are kept: "config" under the program's folder, or in the
// user's application data folder when the program's cannot be written.
using ProfileFolders = AppFolders;
[[nodiscard]] inline ProfileFolders standardProfileFolders() { return AppFolders::standard(QStringLiteral("config")); }

}  // namespace profiles

class txmlc {
 public:
  using Now = std::function<QDateTime()>;
  // Empties the parameter pages before a load.
  using Reset = std::function<void(FieldAccess&)>;

  txmlc(FieldAccess& fields, Dialogs& dialogs, const Captions& captions, Now now, Reset reset,
        profiles::ProfileFolders folders = profiles::standardProfileFolders());

  // Button5: asks where to save (proposing configfileyyyyMMddhhmmss.xml) and
  // writes the file atomically; a failed write leaves any earlier file as it was.
  void SaveGatewayProfile();
  // Button6: asks for a file and loads it. A file that cannot be read or
  // parsed, or that holds none of the gateway keys (a terminal profile, say),
  // changes nothing; otherwise the pages are reset and the keys applied,
  // stopping at a key whose number cannot be read.
  void LoadGatewayProfile();

 private:
  [[nodiscard]] QString title(const char* cn, const char* en, const QString& folder) const;
  [[nodiscard]] QString pick(const QString& cn, const QString& en) const;

  FieldAccess& fields_;
  Dialogs& dialogs_;
  const Captions& captions_;
  Now now_;
  Reset reset_;
  profiles::ProfileFolders folders_;
};

}  // namespace gx

#pragma once
// Saving and loading gateway profiles: the commands behind "Export Gateway
// Profile" (Button5) and "Load Gateway Profile" (Button6), with their file
// dialogs, folder and messages. Neither talks to the gateway.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "base/appfolders.h"
#include "profiles/xmldoc.h"

namespace gx {

class FieldAccess;
class Dialogs;
class Captions;

namespace profiles {

// Where profiles and the safe write's backups are kept: "config" beside a
// program run from the user's own folder, else in the per-user data folder.
using ProfileFolders = AppFolders;
// The file dialogs' choices: "XML" for *.xml, "ALL" for *.*.
inline constexpr char kProfileFilter[] = "XML (*.xml);;ALL (*.*)";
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

  // RzButton13: asks where to save the add-terminal page's KX-TH settings
  // (proposing Registermode__yyMMddhhmmss.xml) and writes them atomically.
  void SaveTerminalProfile();
  // RzButton14: asks for a terminal profile and loads it into the add-terminal
  // page. A file that cannot be read, that is a gateway profile or holds none
  // of the terminal keys, or that has a value which is no number where one is
  // needed, changes nothing.
  void LoadTerminalProfile();

 private:
  // Writes a profile file atomically; on failure says why and returns false.
  [[nodiscard]] bool WriteProfile(const QString& path, const QByteArray& bytes);
  // Reads and parses a profile whose root holds a settings element; otherwise
  // says why nothing was changed and returns nothing.
  [[nodiscard]] std::optional<xml::Document> ReadProfile(const QString& path);
  // The refusal of a whole file: cn and en say why.
  void RefuseProfile(const QString& path, const QString& cn, const QString& en);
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

#pragma once
// The command line's words: options anywhere before or after the command,
// one command with its file. A mistake is one line that says what is wrong.
#include <QString>
#include <QStringList>
#include <optional>

#include "base/captionset.h"

namespace gx::cli {

enum class Command : uint8_t {
  Ports,
  Password,
  Info,
  Read,
  Write,
  Verify,
  Time,
  History,
  Alarms,
  Terminals,
  Log,        // the gateway log: the known gateways, or one gateway's timeline (--imei)
  Diff,       // the changes between two images of the log
  Restore,    // a safe write of an image of the log
  Push,       // the log's new records to the team server
  SiteRead,   // a whole installation into a site file
  SiteDiff,   // the gateway against a site file
  SiteWrite,  // a site file onto a gateway
  Report,     // a site file printed as a commissioning report (PDF)
  Help
};

struct Options {
  Command command = Command::Help;
  QStringList ports;  // in the order given, each once
  QString file;       // --out, --csv or the file argument
  QString password;   // empty: the window's default
  QString backups;    // where write keeps its backups; empty: the window's profile folder
  Lang lang = Lang::English;
  bool json = false;
  bool yes = false;
  bool noBackup = false;  // write keeps no backup of what it replaces
  bool setClock = false;
  int terminal = 1;
  QStringList ids;  // diff: two record ids; restore: one
  QString db;       // the gateway log: a file or a server (libpq's form); empty: the default file
  QString server;   // push: the team server; empty: the one in the settings
  QString imei;     // log: that gateway's timeline
  QString out;      // report: the PDF it writes
};

struct Parsed {
  std::optional<Options> options;
  QString error;  // one line when options is empty
  // What the run was asked for, also when the rest is wrong: the error in
  // that language, and as JSON when --json was given.
  Lang lang = Lang::English;
  bool json = false;
  QString command;  // the command's name; empty when none was recognised
};

// args without the program's name; lang is the language when --lang is not given.
[[nodiscard]] Parsed ParseOptions(const QStringList& args, Lang lang);
// Whether the command talks to gateways (and so needs --port).
[[nodiscard]] bool NeedsPort(Command c);
[[nodiscard]] QString CommandName(Command c);
[[nodiscard]] QString UsageText(Lang lang);

}  // namespace gx::cli

#include "cli/options.h"

#include <array>

#include "cli/portlabels.h"

namespace gx::cli {

namespace {

struct CommandDef {
  Command command;
  const char* name;
  const char* fileOption;  // the option that names its file; "" for a file argument; nullptr for none
};
constexpr std::array<CommandDef, 11> kCommands{{
    {Command::Ports, "ports", nullptr},
    {Command::Password, "password", nullptr},
    {Command::Info, "info", nullptr},
    {Command::Read, "read", "--out"},
    {Command::Write, "write", ""},
    {Command::Verify, "verify", ""},
    {Command::Time, "time", nullptr},
    {Command::History, "history", "--csv"},
    {Command::Alarms, "alarms", "--csv"},
    {Command::Terminals, "terminals", "--out"},
    {Command::Help, "help", nullptr},
}};

const CommandDef* findCommand(const QString& word) {
  for (const CommandDef& d : kCommands)
    if (word == QLatin1String(d.name)) return &d;
  return nullptr;
}

const CommandDef& defOf(Command c) {
  for (const CommandDef& d : kCommands)
    if (d.command == c) return d;
  return kCommands.back();
}

Parsed fail(const QString& why) { return {std::nullopt, why}; }

QString inLang(Lang lang, const char* cn, const char* en) { return QString::fromUtf8(lang == Lang::Chinese ? cn : en); }

// Options that stand alone. A value given to one ("--yes=no") is a mistake,
// not a yes: the value would be dropped and the switch turned on.
constexpr std::array<const char*, 5> kSwitches{"--json", "--yes", "--set", "--help", "--no-backup"};

bool isSwitch(const QString& name) {
  for (const char* s : kSwitches)
    if (name == QLatin1String(s)) return true;
  return false;
}

// The commands that give each gateway its own file or backup folder.
bool writesPerPort(Command c) {
  return c == Command::Read || c == Command::Write || c == Command::History || c == Command::Alarms ||
         c == Command::Terminals;
}

}  // namespace

bool NeedsPort(Command c) { return c != Command::Ports && c != Command::Help; }

QString CommandName(Command c) { return QString::fromLatin1(defOf(c).name); }

Parsed ParseOptions(const QStringList& args, Lang lang) {
  Options o;
  o.lang = lang;
  const CommandDef* command = nullptr;
  QString out, csv;
  QStringList positional;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // "--name=value" and "--name value" both work.
    QString name = a, value;
    bool inlineValue = false;
    if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
      name = a.section(QLatin1Char('='), 0, 0);
      value = a.section(QLatin1Char('='), 1);
      inlineValue = true;
    }
    auto takeValue = [&](QString& into) -> bool {
      if (inlineValue) {
        into = value;
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        return false;
      }
      return true;
    };
    if (inlineValue && isSwitch(name))
      return fail(inLang(o.lang, "%1 不带值: 只写 %1, 或者不写", "%1 takes no value: give %1 alone, or leave it out")
                      .arg(name));
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
      o.command = Command::Help;
      return {o, {}};
    }
    if (name == QLatin1String("--json")) {
      o.json = true;
    } else if (name == QLatin1String("--yes") || name == QLatin1String("-y")) {
      o.yes = true;
    } else if (name == QLatin1String("--set")) {
      o.setClock = true;
    } else if (name == QLatin1String("--no-backup")) {
      o.noBackup = true;
    } else if (name == QLatin1String("--port") || name == QLatin1String("--password") ||
               name == QLatin1String("--lang") || name == QLatin1String("--out") || name == QLatin1String("--csv") ||
               name == QLatin1String("--terminal") || name == QLatin1String("--backups")) {
      QString v;
      if (!takeValue(v) || (!inlineValue && v.startsWith(QLatin1String("--"))))
        return fail(name + QStringLiteral(" needs a value"));
      if (name == QLatin1String("--port")) {
        if (v.trimmed().isEmpty()) return fail(QStringLiteral("--port needs a port name"));
        if (!o.ports.contains(v)) o.ports << v;
      } else if (name == QLatin1String("--password")) {
        // The device compares four characters; a longer text would pass on its first four.
        if (v.isEmpty() || v.size() > 4) return fail(QStringLiteral("--password takes 1 to 4 characters"));
        o.password = v;
      } else if (name == QLatin1String("--lang")) {
        if (v == QLatin1String("en"))
          o.lang = Lang::English;
        else if (v == QLatin1String("zh"))
          o.lang = Lang::Chinese;
        else
          return fail(QStringLiteral("--lang takes en or zh, not ") + v);
      } else if (name == QLatin1String("--out")) {
        out = v;
      } else if (name == QLatin1String("--csv")) {
        csv = v;
      } else if (name == QLatin1String("--backups")) {
        o.backups = v;
      } else {
        bool ok = false;
        o.terminal = v.toInt(&ok);
        if (!ok) return fail(QStringLiteral("--terminal takes a number, not ") + v);
      }
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      return fail(QStringLiteral("unknown option ") + a + QStringLiteral(" (gx90cli --help lists them)"));
    } else if (!command) {
      command = findCommand(a);
      if (!command)
        return fail(QStringLiteral("unknown command ") + a + QStringLiteral(" (gx90cli --help lists them)"));
    } else {
      positional << a;
    }
  }
  if (!command) return fail(QStringLiteral("no command given (gx90cli --help lists them)"));
  o.command = command->command;
  const QString cmd = QString::fromLatin1(command->name);
  if (!command->fileOption) {
    if (!positional.isEmpty())
      return fail(cmd + QStringLiteral(" takes no file: ") + positional.join(QLatin1Char(' ')));
  } else if (command->fileOption[0] == 0) {
    if (positional.size() != 1) return fail(cmd + QStringLiteral(" takes one profile file"));
    o.file = positional.first();
  } else {
    if (!positional.isEmpty()) return fail(cmd + QStringLiteral(" takes its file after ") + command->fileOption);
    o.file = QLatin1String(command->fileOption) == QLatin1String("--csv") ? csv : out;
    if (o.file.isEmpty()) return fail(cmd + QStringLiteral(" needs ") + command->fileOption + QStringLiteral(" FILE"));
  }
  if (o.noBackup && !o.backups.isEmpty()) return fail(QStringLiteral("--no-backup and --backups exclude each other"));
  if (o.command == Command::Time && !o.setClock)
    return fail(QStringLiteral("time needs --set (sets the gateway clock to this computer's)"));
  // With several gateways each file and backup folder is named after its
  // port; two that would share a name are refused before any gateway is touched.
  if (o.ports.size() > 1 && writesPerPort(o.command)) {
    const std::optional<PortClash> clash = FindPortClash(o.ports);
    if (clash)
      return fail(inLang(o.lang, "--port %1 和 --port %2 的文件和备份文件夹会同名 \"%3\"",
                         "--port %1 and --port %2 would share the file and backup folder name \"%3\"")
                      .arg(clash->first, clash->second, clash->label));
  }
  return {o, {}};
}

QString UsageText() {
  return QStringLiteral(
      "usage: gx90cli [options] COMMAND [FILE]\n"
      "\n"
      "Commands:\n"
      "  ports                 list this computer's serial ports\n"
      "  password              verify the gateway's password\n"
      "  info                  model, version, IMEI and signal\n"
      "  read --out FILE       read the parameters into a gateway profile\n"
      "  write FILE            write a gateway profile (changes shown, backup kept, read back)\n"
      "  verify FILE           read the gateway and name every field that differs from FILE\n"
      "  time --set            set the gateway clock to this computer's\n"
      "  history --csv FILE    read the history records into a CSV file\n"
      "  alarms --csv FILE     read the alarm records into a CSV file\n"
      "  terminals --out FILE  read a KX-TH terminal (--terminal N, default 1) into a terminal profile\n"
      "\n"
      "Options (before or after the command):\n"
      "  --port P              the gateway's serial port; give it again for more gateways at once\n"
      "  --password TEXT       the device password (default 9068, as the window)\n"
      "  --yes                 write without asking\n"
      "  --backups DIR         where write keeps the backup of what it replaced\n"
      "                        (default: the window's profile folder)\n"
      "  --no-backup           write without keeping a backup; without it a write\n"
      "                        whose backup cannot be saved is refused\n"
      "  --lang en|zh          language of the gateway's messages\n"
      "  --json                results as JSON on stdout\n"
      "  --help                this text\n"
      "\n"
      "Progress goes to stderr, results to stdout; the exit code is 0 only when every gateway succeeded.\n");
}

}  // namespace gx::cli

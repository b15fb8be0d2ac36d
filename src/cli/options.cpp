/*
 * Turns the command-line words into an Options value or a one-line refusal. ParseOptions walks the
 * arguments once: switches and valued options may stand anywhere, the first bare word (or "site"
 * plus the word after it) names the command, and every later bare word is kept as a positional.
 * Once the walk ends, the command's row in kCommands decides how the positionals, --out and --csv
 * become the file or the record ids. Cross-option rules and the port-label clash check run after
 * that. The language is settled before the walk so that every refusal is written in it, and
 * UsageText gives the help in either language.
 */
#include "cli/options.h"

#include <array>

#include "cli/portlabels.h"

namespace gx::cli {

namespace {

// One row per command: the Command, the exact word typed for it, and where its file comes from.
// The marker "ids" is used by diff and restore, which take record ids instead of a file.
struct CommandDef {
  Command command;
  const char* name;
  const char* fileOption;  // the option that names its file; "" for a file argument; nullptr for none
};
// The names are matched exactly and case-sensitively. The site commands are stored as two words
// and found by joining "site " with the word that follows. Help is the last row, and defOf falls
// back to it.
constexpr std::array<CommandDef, 19> kCommands{{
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
    {Command::Log, "log", nullptr},
    {Command::Diff, "diff", "ids"},
    {Command::Restore, "restore", "ids"},
    {Command::Push, "push", nullptr},
    {Command::SiteRead, "site read", "--out"},
    {Command::SiteDiff, "site diff", ""},
    {Command::SiteWrite, "site write", ""},
    {Command::Report, "report", ""},
    {Command::Help, "help", nullptr},
}};

// Linear search by exact name; nullptr when no row matches, so "Read" or "site" alone is not a
// command.
const CommandDef* findCommand(const QString& word) {
  for (const CommandDef& d : kCommands)
    if (word == QLatin1String(d.name)) return &d;
  return nullptr;
}

// Always returns a row: a Command with no row gets the last row (help), so CommandName never reads
// through a null pointer.
const CommandDef& defOf(Command c) {
  for (const CommandDef& d : kCommands)
    if (d.command == c) return d;
  return kCommands.back();
}

// Picks one of the two UTF-8 literals by language.
QString inLang(Lang lang, const char* cn, const char* en) { return QString::fromUtf8(lang == Lang::Chinese ? cn : en); }

// The language asked for, wherever --lang stands: a mistake before it is
// told in that language too.
Lang langAskedFor(const QStringList& args, Lang lang) {
  // Scans every argument, and each valid value overrides the one before it, so "--lang zh --lang
  // en" gives English. A value other than en or zh leaves the language as it was here; the main
  // loop refuses it later, in the language chosen so far.
  for (qsizetype i = 0; i < args.size(); ++i) {
    QString v;
    if (args[i] == QLatin1String("--lang") && i + 1 < args.size())
      v = args[i + 1];
    else if (args[i].startsWith(QLatin1String("--lang=")))
      v = args[i].mid(7);
    if (v == QLatin1String("en")) lang = Lang::English;
    if (v == QLatin1String("zh")) lang = Lang::Chinese;
  }
  return lang;
}

// Options that stand alone. A value given to one ("--yes=no") is a mistake,
// not a yes: the value would be dropped and the switch turned on.
constexpr std::array<const char*, 5> kSwitches{"--json", "--yes", "--set", "--help", "--no-backup"};

// Exact match against kSwitches only, so the short forms -y and -h are not checked here.
bool isSwitch(const QString& name) {
  for (const char* s : kSwitches)
    if (name == QLatin1String(s)) return true;
  return false;
}

// The commands that give each gateway its own file or backup folder.
bool writesPerPort(Command c) {
  // These are the commands whose output file or backup folder would collide between gateways, so
  // ParseOptions checks port labels only for them.
  return c == Command::Read || c == Command::Write || c == Command::History || c == Command::Alarms ||
         c == Command::Terminals || c == Command::Restore || c == Command::SiteRead;
}

}  // namespace

// Every command except these six opens a serial port.
bool NeedsPort(Command c) {
  return c != Command::Ports && c != Command::Help && c != Command::Log && c != Command::Diff && c != Command::Push &&
         c != Command::Report;
}

// Returns the name as typed, e.g. "site read" for SiteRead.
QString CommandName(Command c) { return QString::fromLatin1(defOf(c).name); }

// Each option is applied as soon as it is met, and the first mistake returns at once, so later
// arguments are not examined. Values for --out and --csv are held aside until the command is
// known, because the command decides which of them, if either, becomes the file.
Parsed ParseOptions(const QStringList& args, Lang lang) {
  Options o;
  o.lang = langAskedFor(args, lang);
  const CommandDef* command = nullptr;
  // A refusal carries what is known of the run by then.
  const auto fail = [&](const QString& why) {
    // The json flag comes from the raw argument list, so a refusal met before the walk reaches
    // --json is still written as JSON. The command name is filled in only once the command word
    // has been recognised.
    Parsed p{std::nullopt, why, o.lang, args.contains(QLatin1String("--json")), {}};
    if (command) p.command = QString::fromLatin1(command->name);
    return p;
  };
  // Shorthand for a message in o.lang, which langAskedFor has already set.
  const auto in = [&o](const char* cn, const char* en) { return inLang(o.lang, cn, en); };
  QString out, csv;
  QStringList positional;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // "--name=value" and "--name value" both work.
    QString name = a, value;
    bool inlineValue = false;
    // The split happens on the first '=' only: section(0,0) gives the name and section(1) keeps
    // everything after it. For example, "--db=host=a dbname=b" gives the name "--db" and the value
    // "host=a dbname=b". Words not starting with "--" are never split.
    if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
      name = a.section(QLatin1Char('='), 0, 0);
      value = a.section(QLatin1Char('='), 1);
      inlineValue = true;
    }
    // A separate value is taken by advancing i, so that word is not seen again as a command or
    // positional. The lambda returns false when the option is the last argument.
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
    // Refuses e.g. "--json=1" before anything else is applied.
    if (inlineValue && isSwitch(name))
      return fail(inLang(o.lang, "%1 不带值: 只写 %1, 或者不写", "%1 takes no value: give %1 alone, or leave it out")
                      .arg(name));
    // Help wins at once: the remaining arguments are not checked, while any mistake before it has
    // already failed. The returned Options carries command Help and the json flag from the whole
    // argument list.
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
      o.command = Command::Help;
      o.json = args.contains(QLatin1String("--json"));
      return {o, {}, o.lang, o.json, CommandName(Command::Help)};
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
               name == QLatin1String("--terminal") || name == QLatin1String("--backups") ||
               name == QLatin1String("--db") || name == QLatin1String("--server") || name == QLatin1String("--imei")) {
      QString v;
      // A separate value that starts with "--" counts as missing, so "--out --json" is refused. An
      // inline value such as "--out=--x" is accepted as it stands.
      if (!takeValue(v) || (!inlineValue && v.startsWith(QLatin1String("--"))))
        return fail(in("%1 需要一个值", "%1 needs a value").arg(name));
      if (name == QLatin1String("--port")) {
        if (v.trimmed().isEmpty()) return fail(in("--port 需要串口名称", "--port needs a port name"));
        // Duplicates are dropped by exact text and the first order is kept, so "--port A --port B
        // --port A" gives A, B.
        if (!o.ports.contains(v)) o.ports << v;
      } else if (name == QLatin1String("--password")) {
        // The device compares four characters; a longer text would pass on its first four.
        if (v.isEmpty() || v.size() > 4)
          return fail(in("--password 取 1 到 4 个字符", "--password takes 1 to 4 characters"));
        // Only the length is checked here; the characters are passed through as given.
        o.password = v;
      } else if (name == QLatin1String("--lang")) {
        // langAskedFor already applied a valid value; this branch exists to refuse an invalid one.
        if (v == QLatin1String("en"))
          o.lang = Lang::English;
        else if (v == QLatin1String("zh"))
          o.lang = Lang::Chinese;
        else
          return fail(in("--lang 取 en 或 zh, 而不是 %1", "--lang takes en or zh, not %1").arg(v));
      } else if (name == QLatin1String("--out")) {
        out = v;
      } else if (name == QLatin1String("--csv")) {
        csv = v;
      } else if (name == QLatin1String("--backups")) {
        o.backups = v;
      } else if (name == QLatin1String("--db")) {
        o.db = v;
      } else if (name == QLatin1String("--server")) {
        o.server = v;
      } else if (name == QLatin1String("--imei")) {
        o.imei = v;
      } else {
        // The remaining valued option is --terminal. toInt reads a base-10 integer, so "abc" or ""
        // is refused; the range is not checked here.
        bool ok = false;
        o.terminal = v.toInt(&ok);
        if (!ok) return fail(in("--terminal 取一个数字, 而不是 %1", "--terminal takes a number, not %1").arg(v));
      }
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      return fail(
          in("未知选项 %1 (gx90cli --help 列出全部选项)", "unknown option %1 (gx90cli --help lists them)").arg(a));
    } else if (!command) {
      // The site's commands are two words: "site read", "site diff", "site write".
      if (a == QLatin1String("site")) {
        // Refuses "site" as the last word or followed by anything but read, diff or write. On
        // success, i moves past the second word so it does not become a positional.
        if (i + 1 >= args.size() || !findCommand(QStringLiteral("site ") + args[i + 1]))
          return fail(in("site 之后写 read, diff 或 write", "site takes read, diff or write"));
        command = findCommand(QStringLiteral("site ") + args[++i]);
        continue;
      }
      // Only the first bare word is tried as a command; every later bare word goes to positional.
      command = findCommand(a);
      if (!command)
        return fail(
            in("未知命令 %1 (gx90cli --help 列出全部命令)", "unknown command %1 (gx90cli --help lists them)").arg(a));
    } else {
      // Positionals are checked only after the walk, against the command's row.
      positional << a;
    }
  }
  // Reached e.g. for "--port COM3" alone: options but no command word.
  if (!command)
    return fail(in("没有给出命令 (gx90cli --help 列出全部命令)", "no command given (gx90cli --help lists them)"));
  o.command = command->command;
  const QString cmd = QString::fromLatin1(command->name);
  const QString fileOption = QString::fromLatin1(command->fileOption ? command->fileOption : "");
  // diff needs exactly two ids and restore exactly one; they are kept as given, without checking
  // their form.
  if (command->fileOption && QLatin1String(command->fileOption) == QLatin1String("ids")) {
    const qsizetype wanted = o.command == Command::Diff ? 2 : 1;
    if (positional.size() != wanted)
      return fail(wanted == 2 ? in("diff 需要两个记录编号: diff A B", "diff takes two record ids: diff A B")
                              : in("restore 需要一个记录编号: restore ID --port P",
                                   "restore takes one record id: restore ID --port P"));
    o.ids = positional;
  } else if (!command->fileOption) {
    // Commands with no file refuse any positional and name every extra word in the message.
    if (!positional.isEmpty())
      return fail(in("%1 不带文件: %2", "%1 takes no file: %2").arg(cmd, positional.join(QLatin1Char(' '))));
  } else if (fileOption.isEmpty()) {
    // A file-argument command needs exactly one positional. Report additionally takes its PDF path
    // from --out, while its positional is the site file.
    if (positional.size() != 1) return fail(in("%1 需要一个配置文件", "%1 takes one profile file").arg(cmd));
    o.file = positional.first();
    if (o.command == Command::Report) {
      if (out.isEmpty()) return fail(in("report 需要 --out FILE.pdf", "report needs --out FILE.pdf"));
      o.out = out;
    }
  } else {
    if (!positional.isEmpty())
      return fail(in("%1 的文件写在 %2 之后", "%1 takes its file after %2").arg(cmd, fileOption));
    // The file comes from the option named in the row, and a positional is refused here even when
    // that option is also given. For example, "history --csv h.csv" sets the file to h.csv.
    o.file = fileOption == QLatin1String("--csv") ? csv : out;
    if (o.file.isEmpty()) return fail(in("%1 需要 %2 FILE", "%1 needs %2 FILE").arg(cmd, fileOption));
  }
  // Checked only after the walk, so the order of the two options does not matter.
  if (o.noBackup && !o.backups.isEmpty())
    return fail(
        inLang(o.lang, "--no-backup 和 --backups 不能同时使用", "--no-backup and --backups exclude each other"));
  // With several gateways each file and backup folder is named after its
  // port; two that would share a name are refused before any gateway is touched.
  if (o.ports.size() > 1 && writesPerPort(o.command)) {
    // Runs only with two or more ports and a command that writes per port; the first clashing pair
    // found is reported.
    const std::optional<PortClash> clash = FindPortClash(o.ports);
    if (clash)
      return fail(inLang(o.lang, "--port %1 和 --port %2 的文件和备份文件夹会同名 \"%3\"",
                         "--port %1 and --port %2 would share the file and backup folder name \"%3\"")
                      .arg(clash->first, clash->second, clash->label));
  }
  // Success: no error, the recognised command's name, and the final language and JSON choice.
  return {o, {}, o.lang, o.json, cmd};
}

// Fixed help text; any language other than Chinese gets the English text.
QString UsageText(Lang lang) {
  if (lang == Lang::Chinese)
    return QStringLiteral(
        "用法: gx90cli [选项] 命令 [文件]\n"
        "\n"
        "命令:\n"
        "  ports                 列出本机的串口\n"
        "  password              验证网关的密码\n"
        "  info                  型号、版本、IMEI 和信号\n"
        "  read --out FILE       把参数读入一个网关配置文件\n"
        "  write FILE            写入一个网关配置文件 (列出改动, 保留备份, 读回核对)\n"
        "  verify FILE           读取网关, 列出与 FILE 不同的每个字段\n"
        "  time                  读取网关的时钟\n"
        "  time --set            把网关的时钟设为本机的时间\n"
        "  history --csv FILE    把历史记录读入一个 CSV 文件\n"
        "  alarms --csv FILE     把报警记录读入一个 CSV 文件\n"
        "  terminals --out FILE  把一个 KX-TH 终端 (--terminal N, 默认 1) 读入终端配置文件\n"
        "  log [--imei X]        网关日志: 所有网关, 或一个网关的全部记录\n"
        "  diff A B              日志中两个版本 (记录编号) 之间改变的参数\n"
        "  restore ID            把日志中的一个版本安全写入网关 (与 write 相同的询问和 --yes)\n"
        "  push [--server S]     把本机日志的新记录推送到团队服务器\n"
        "  site read --out FILE  把整个站点 (网关、时钟、全部终端及其当前值) 读入站点文件\n"
        "  site diff FILE        列出网关与站点文件的每处不同; 相同时退出码为 0\n"
        "  site write FILE       写入站点文件: 一份改动清单, 整个站点备份到日志, 只写不同之处, 读回核对\n"
        "  report FILE --out R.pdf  把站点文件打印成调试报告 (PDF, A4), 附网关日志中最近一次核对的结果\n"
        "\n"
        "选项 (写在命令之前或之后):\n"
        "  --port P              网关的串口; 多次给出即同时处理多个网关\n"
        "  --password TEXT       设备密码 (默认 9068, 与窗口相同)\n"
        "  --yes                 写入前不询问\n"
        "  --backups DIR         write 保存被替换设置的备份的文件夹\n"
        "                        (默认: 窗口的配置文件夹)\n"
        "  --no-backup           写入时不保留备份; 不给出时, 备份无法保存的写入会被拒绝\n"
        "  --db D                网关日志: 文件, 或 PostgreSQL 服务器 (\"host=… dbname=…\", 密码取自 ~/.pgpass)\n"
        "                        (默认: 本用户数据文件夹中的 gatelog.sqlite)\n"
        "  --server S            团队服务器 (默认: 设置中的 gatelog/server); 给出时, 每个网关命令结束后\n"
        "                        把本机的新记录推送过去, 推送失败不影响网关命令的结果\n"
        "  --lang en|zh          gx90cli 所有消息的语言\n"
        "  --json                在标准输出上给出一个 JSON 文档, 错误也是\n"
        "  --help                本说明\n"
        "\n"
        "进度写到标准错误, 结果写到标准输出; 只有每个网关都成功时退出码才是 0\n"
        "(1: 有网关失败; 2: 命令行有错, 没有连接任何网关)。\n");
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
      "  time                  read the gateway clock\n"
      "  time --set            set the gateway clock to this computer's\n"
      "  history --csv FILE    read the history records into a CSV file\n"
      "  alarms --csv FILE     read the alarm records into a CSV file\n"
      "  terminals --out FILE  read a KX-TH terminal (--terminal N, default 1) into a terminal profile\n"
      "  log [--imei X]        the gateway log: every gateway, or one gateway's records\n"
      "  diff A B              the settings that changed between two versions (record ids) of the log\n"
      "  restore ID            safe write of a version of the log (asks as write does; --yes)\n"
      "  push [--server S]     send this station's new log records to the team server\n"
      "  site read --out FILE  the whole site (gateway, clock, every terminal, current values) into a site file\n"
      "  site diff FILE        every difference between the gateway and a site file; exit 0 when equal\n"
      "  site write FILE       a site file onto the gateway: one change list, the whole site backed up into\n"
      "                        the log, only what differs written, then read back\n"
      "  report FILE --out R.pdf  a site file as a commissioning report (PDF, A4), with the gateway's last\n"
      "                        verify from the log\n"
      "\n"
      "Options (before or after the command):\n"
      "  --port P              the gateway's serial port; give it again for more gateways at once\n"
      "  --password TEXT       the device password (default 9068, as the window)\n"
      "  --yes                 write without asking\n"
      "  --backups DIR         where write keeps the backup of what it replaced\n"
      "                        (default: the window's profile folder)\n"
      "  --no-backup           write without keeping a backup; without it a write\n"
      "                        whose backup cannot be saved is refused\n"
      "  --db D                the gateway log: a file, or a PostgreSQL server (\"host=... dbname=...\",\n"
      "                        password from ~/.pgpass) (default: gatelog.sqlite in the user's data folder)\n"
      "  --server S            the team server (default: gatelog/server in the settings); when one is\n"
      "                        named, every gateway command ends by pushing the new records to it, and a\n"
      "                        push that fails leaves the command's result as it is\n"
      "  --lang en|zh          language of every message gx90cli writes\n"
      "  --json                one JSON document on stdout, errors included\n"
      "  --help                this text\n"
      "\n"
      "Progress goes to stderr, results to stdout; the exit code is 0 only when every gateway succeeded\n"
      "(1: a gateway failed; 2: a mistake on the command line, no gateway touched).\n");
}

}  // namespace gx::cli

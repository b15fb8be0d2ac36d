// The command line's words: switches that take no value, and the labels that
// keep the files and backup folders of several gateways apart.
#include <QRegularExpression>
#include <QTest>

#include "cli/options.h"
#include "cli/portlabels.h"

using namespace gx;
using namespace gx::cli;

namespace {

// Splits on single spaces and drops empty pieces, so runs of spaces never become empty arguments;
// there is no quoting, so no word can hold a space.
QStringList words(const char* line) { return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

class TstOptions : public QObject {
  Q_OBJECT
 private slots:
  // A value given to a switch is a mistake that names the switch, never a yes.
  void switchWithValueIsRefused_data() {
    // Each row holds a whole command line and the switch whose name must open the error.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("named");
    QTest::newRow("--yes=no") << "--port /dev/ttyUSB0 --yes=no write site.xml"
                              << "--yes";
    QTest::newRow("--json=false") << "--json=false --port /dev/ttyUSB0 info"
                                  << "--json";
    QTest::newRow("--yes=yes") << "--port /dev/ttyUSB0 write site.xml --yes=yes"
                               << "--yes";
    QTest::newRow("--set=0") << "--port /dev/ttyUSB0 time --set=0"
                             << "--set";
    // An equals sign with nothing after it still counts as a value, so "--json=" is refused like
    // "--json=false".
    QTest::newRow("--json= (empty)") << "--port /dev/ttyUSB0 --json= info"
                                     << "--json";
    QTest::newRow("--no-backup=no") << "--port /dev/ttyUSB0 write site.xml --no-backup=no"
                                    << "--no-backup";
  }
  // Only the start of the error is checked, "<switch> takes no value"; whatever follows may differ
  // from row to row.
  void switchWithValueIsRefused() {
    QFETCH(QString, line);
    QFETCH(QString, named);
    // The starting language is English and these lines carry no --lang, so the English wording is
    // what must match.
    const Parsed p = ParseOptions(words(line.toUtf8().constData()), Lang::English);
    QVERIFY2(!p.options, qPrintable(line));
    QVERIFY2(p.error.startsWith(named + QStringLiteral(" takes no value")), qPrintable(p.error));
  }

  void switchesAloneStillWork() {
    // The -y switch sets yes just as --yes does.
    const Parsed p = ParseOptions(words("--json --port /dev/ttyUSB0 -y write site.xml"), Lang::English);
    QVERIFY2(p.options, qPrintable(p.error));
    QVERIFY(p.options->json && p.options->yes);
    // An option that takes a value accepts it after "=", unlike a switch.
    const Parsed t = ParseOptions(words("--port=/dev/ttyUSB0 time --set"), Lang::English);
    QVERIFY2(t.options, qPrintable(t.error));
    QVERIFY(t.options->setClock);
    // The port is kept exactly as typed, with its full path.
    QCOMPARE(t.options->ports, QStringList{QStringLiteral("/dev/ttyUSB0")});
  }

  void refusalInChinese() {
    // English is passed as the starting language, yet the error is in Chinese: a --lang on the
    // line overrides it.
    const Parsed p = ParseOptions(words("--lang zh --port /dev/ttyUSB0 --json=0 info"), Lang::English);
    QVERIFY(!p.options);
    QCOMPARE(p.error, QStringLiteral("--json 不带值: 只写 --json, 或者不写"));
  }

  // With --lang zh, wherever it stands, every refusal is in Chinese: only
  // the words typed and the option and command names stay as they are.
  void refusalsInChinese_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("value missing") << "--port /dev/ttyUSB0 --password";
    QTest::newRow("empty port") << "--port= info";
    QTest::newRow("long password") << "--password 12345 info";
    QTest::newRow("terminal not a number") << "--terminal x terminals --out t.xml";
    QTest::newRow("unknown option") << "--frob info";
    QTest::newRow("unknown command") << "frob";
    QTest::newRow("no command") << "--port /dev/ttyUSB0";
    QTest::newRow("file to a command without one") << "info site.xml";
    QTest::newRow("two profiles") << "write a.xml b.xml";
    QTest::newRow("file without its option") << "read site.xml";
    QTest::newRow("no file") << "history";
  }
  void refusalsInChinese() {
    QFETCH(QString, line);
    // Each row runs twice, with --lang zh first and last, so the language must take effect even
    // when it follows the word that causes the refusal.
    for (const QString& args : {QStringLiteral("--lang zh ") + line, line + QStringLiteral(" --lang zh")}) {
      // A plain split with no empty-part skipping; the rows use single spaces, so no empty words
      // arise.
      const Parsed p = ParseOptions(args.split(QLatin1Char(' ')), Lang::English);
      QVERIFY2(!p.options, qPrintable(args));
      QCOMPARE(p.lang, Lang::Chinese);
      QString left = p.error;
      // Removes the words allowed to stay as they are: option names, the program name, FILE and
      // the command words these rows use.
      left.remove(QRegularExpression(QStringLiteral("--?[a-z]+|gx90cli|FILE|\\b(read|write|history|info|frob|x)\\b")));
      // Then removes each typed word, such as "12345" or "t.xml", so only the message's own
      // wording is left.
      for (const QString& typed : args.split(QLatin1Char(' '))) left.remove(typed);
      // No run of two or more lowercase ASCII letters may remain, so any English word left over
      // fails; lone letters pass.
      QVERIFY2(!left.contains(QRegularExpression(QStringLiteral("[a-z]{2,}"))), qPrintable(p.error));
      // At least one Han character must remain, so a message that the removals empty completely
      // also fails.
      QVERIFY2(left.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(p.error));
    }
  }

  // Each label tells its port from the others; a plain port keeps its device name.
  void labels_data() {
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("one plain port") << QStringList{"/dev/ttyUSB0"} << QStringList{"ttyUSB0"};
    QTest::newRow("plain ports") << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}
                                 << QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0"};
    // Both paths end in "tty", so each label takes its parent folder as well, joined by '-':
    // "north-tty".
    QTest::newRow("same last part") << QStringList{"/dev/gx90/north/tty", "/dev/gx90/south/tty"}
                                    << QStringList{"north-tty", "south-tty"};
    QTest::newRow("only the sharing ones grow")
        << QStringList{"/dev/gx90/north/tty", "/dev/ttyUSB0", "/dev/gx90/south/tty"}
        << QStringList{"north-tty", "ttyUSB0", "south-tty"};
    // One extra part still leaves x and y both at "a-tty", so they take a third part; the z port
    // is already unique at "b-tty".
    QTest::newRow("shared parent too") << QStringList{"/dev/x/a/tty", "/dev/y/a/tty", "/dev/z/b/tty"}
                                       << QStringList{"x-a-tty", "y-a-tty", "b-tty"};
    // "ttyS" and "ttys" differ only in case and count as the same, so both labels grow.
    QTest::newRow("letter case does not tell apart")
        << QStringList{"/dev/a/ttyS", "/dev/b/ttys"} << QStringList{"a-ttyS", "b-ttys"};
    // These names already differ in their last part, so they stay whole, colons and dots included.
    QTest::newRow("by-path names") << QStringList{"/dev/serial/by-path/pci-0:1.0-port0",
                                                  "/dev/serial/by-path/pci-0:2.0-port0"}
                                   << QStringList{"pci-0:1.0-port0", "pci-0:2.0-port0"};
    // Both end in "ttyUSB0"; the relative one has no parent and stays as it is, while the absolute
    // one takes "dev-".
    QTest::newRow("relative and absolute")
        << QStringList{"ttyUSB0", "/dev/ttyUSB0"} << QStringList{"ttyUSB0", "dev-ttyUSB0"};
  }
  void labels() {
    QFETCH(QStringList, ports);
    QFETCH(QStringList, labels);
    QCOMPARE(PortLabels(ports), labels);
    // No row here is a clash.
    QVERIFY(!FindPortClash(ports));
  }

  // Labels that cannot be told apart are refused before any gateway is
  // touched, by the commands that write a file or folder per gateway.
  void clashIsRefused_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("refused");
    // Traced: /dev/q/a/b and /dev/r/c/b share "b" and grow to "a-b" and "c-b", and "a-b" is also
    // the last part of /dev/x/a-b, so two labels stay equal.
    const char* clashing = "--port /dev/q/a/b --port /dev/r/c/b --port /dev/x/a-b";
    for (const char* command : {"read --out s.xml", "history --csv h.csv", "alarms --csv a.csv",
                                "terminals --out t.xml", "write --yes s.xml"})
      QTest::newRow(command) << QStringLiteral("%1 %2").arg(QLatin1String(clashing), QLatin1String(command)) << true;
    // Commands that write no file or folder per gateway accept the same clashing ports.
    for (const char* command : {"info", "verify s.xml", "password"})
      QTest::newRow(command) << QStringLiteral("%1 %2").arg(QLatin1String(clashing), QLatin1String(command)) << false;
    // "ttyA" and "ttya" differ only in case, so they clash.
    QTest::newRow("case only") << "--port /dev/ttyA --port /dev/ttya read --out s.xml" << true;
  }
  void clashIsRefused() {
    QFETCH(QString, line);
    QFETCH(bool, refused);
    const Parsed p = ParseOptions(words(line.toUtf8().constData()), Lang::English);
    // A line is refused exactly when no options come back.
    QCOMPARE(!p.options, refused);
    if (refused)
      QVERIFY2(p.error.contains(QStringLiteral("would share the file and backup folder name")), qPrintable(p.error));
  }
};

QTEST_GUILESS_MAIN(TstOptions)
#include "tst_options.moc"

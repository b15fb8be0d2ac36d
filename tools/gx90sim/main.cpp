// gx90sim: a GX90 gateway on a pseudo-terminal. The first line on stdout is
// the terminal's path, so scripts can read it; a stable link points there too.
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <cstdio>

#include "base/codepage.h"
#include "link/frame.h"
#include "sim/gateway.h"
#include "sim/ptyserver.h"
#include "sim/recordlog.h"

namespace {

// The two ends of a socket pair created in main: the signal handler writes into the second end and
// a notifier watches the first. Both stay -1 until socketpair succeeds.
int signalPipe[2] = {-1, -1};

// Only calls write, which may be used inside a signal handler; the byte's value is irrelevant, it
// just makes the read end readable. The result is ignored because a handler has no useful way to
// report failure.
void onSignal(int) {
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}

// Prefers the per-user runtime directory, so XDG_RUNTIME_DIR=/run/user/1000 gives
// /run/user/1000/gx90sim. Otherwise it uses /tmp with the user name, or the numeric uid when USER
// is unset, so different users get different links.
QString defaultLinkPath() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return QString::fromLocal8Bit(runtime) + QStringLiteral("/gx90sim");
  QByteArray user = qgetenv("USER");
  if (user.isEmpty()) user = QByteArray::number(getuid());
  return QStringLiteral("/tmp/gx90sim-") + QString::fromLocal8Bit(user);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("gx90sim"));
  // Checked before option parsing, so without the code page even --help exits with status 1.
  if (!gx::codepage::available()) {
    fprintf(stderr, "gx90sim: %s\n", qPrintable(gx::codepage::missingMessage()));
    return 1;
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Plays a GX90 gateway on a pseudo-terminal."));
  parser.addHelpOption();
  const QCommandLineOption linkOption(QStringLiteral("link"), QStringLiteral("Stable link to the terminal."),
                                      QStringLiteral("PATH"), defaultLinkPath());
  const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Device password (default 9068)."),
                                          QStringLiteral("TEXT"), QStringLiteral("9068"));
  const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
  const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                         QStringLiteral("Log requests and answers to stderr."));
  const QCommandLineOption noPacingOption(QStringLiteral("no-pacing"),
                                          QStringLiteral("Answer at once instead of at 115200 baud."));
  const QCommandLineOption noRecordsOption(QStringLiteral("no-records"),
                                           QStringLiteral("Start with no history or alarm records."));
  const QCommandLineOption seedOption(
      QStringLiteral("records-seed"),
      QStringLiteral("Seed of the record set (default %1); the same seed gives the same records.")
          .arg(gx::sim::kDefaultRecordSeed),
      QStringLiteral("N"), QString::number(gx::sim::kDefaultRecordSeed));
  const QCommandLineOption imeiOption(QStringLiteral("imei"),
                                      QStringLiteral("The IMEI the device gives (default 861234050012345)."),
                                      QStringLiteral("DIGITS"), QStringLiteral("861234050012345"));
  parser.addOptions({linkOption, passwordOption, silentOption, verboseOption, noPacingOption, noRecordsOption,
                     seedOption, imeiOption});
  parser.process(app);

  gx::sim::Gateway gateway;
  bool seedOk = false;
  // Non-numeric or negative text such as "abc" or "-1" fails the conversion and ends the program
  // with status 2.
  const qulonglong seed = parser.value(seedOption).toULongLong(&seedOk);
  if (!seedOk) {
    fprintf(stderr, "gx90sim: --records-seed takes a whole number, not \"%s\"\n", qPrintable(parser.value(seedOption)));
    return 2;
  }
  // --no-records takes precedence over any seed. The default seed loads nothing here, leaving the
  // records the Gateway was constructed with.
  if (parser.isSet(noRecordsOption))
    gateway.eraseRecords();
  else if (seed != gx::sim::kDefaultRecordSeed)
    gateway.loadRecordLog(seed);
  gateway.setPassword(parser.value(passwordOption).toLatin1());
  const QByteArray imei = parser.value(imeiOption).toLatin1();
  // Exactly 15 ASCII digits are required, so a 14-digit value exits with status 2. Characters
  // outside Latin-1 become '?' in toLatin1 and fail the digit test.
  if (imei.size() != 15 || !std::all_of(imei.begin(), imei.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    fprintf(stderr, "gx90sim: --imei takes 15 digits, not \"%s\"\n", imei.constData());
    return 2;
  }
  gateway.setImei(imei);
  gateway.setSilent(parser.isSet(silentOption));

  // Answers are paced to 115200 baud unless --no-pacing is given.
  gx::sim::PtyServer server(gateway, {.paced = !parser.isSet(noPacingOption)});
  if (parser.isSet(verboseOption)) {
    // Installed only with --verbose; each line is a millisecond timestamp, "<-" for bytes from the
    // client or "->" for answers, then the bytes in hex.
    server.onTraffic = [](bool incoming, const QByteArray& bytes) {
      const QString time = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
      fprintf(stderr, "%s %s%s\n", qPrintable(time), incoming ? "<-" : "->", qPrintable(gx::hexText(bytes)));
    };
  }
  QString error;
  // If the terminal cannot be opened, the program exits with status 1 before any link is placed.
  if (!server.start(&error)) {
    fprintf(stderr, "gx90sim: %s\n", qPrintable(error));
    return 1;
  }

  const QString link = parser.value(linkOption);
  bool linked = false;
  // An empty --link value skips the link entirely. A failed link is only reported, and the server
  // keeps running on the raw path.
  if (!link.isEmpty()) {
    linked = gx::sim::placeLink(link, server.slavePath(), &error);
    if (!linked) fprintf(stderr, "gx90sim: no link: %s\n", qPrintable(error));
  }
  // Flushed at once so that a script reading the first line gets it even when stdout is a buffered
  // pipe.
  printf("%s\n", qPrintable(server.slavePath()));
  fflush(stdout);
  fprintf(stderr, "gx90sim: serving on %s%s\n", qPrintable(server.slavePath()),
          linked ? qPrintable(QStringLiteral(" (link %1)").arg(link)) : "");

  // Signals end the event loop through a socket, so that the link is removed
  // by ordinary code rather than inside the handler.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return 1;
  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART lets system calls interrupted by these signals resume instead of failing.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);

  const int rc = QCoreApplication::exec();
  // The link is removed only if this run placed it, after the event loop has ended normally.
  if (linked) gx::sim::removeLink(link, server.slavePath());
  return rc;
}

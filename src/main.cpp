// gx90config: the configuration tool for the GX90 gateway and its LoRa terminals.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <thread>

#include "app/lazylog.h"
#include "base/answeringdialogs.h"
#include "base/clock.h"
#include "base/codepage.h"
#include "base/fields.h"
#include "base/userprefs.h"
#include "engine/commform.h"
#include "gatelog/gatewaylog.h"
#include "link/portlist.h"
#include "link/serialline.h"
#include "records/recordgrids.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "tables/fieldlabels.h"
#include "tables/tables.h"
#include "ui/mainapp.h"
#include "ui/qtdialogs.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

// fontconfig's FcInit, from the library Qt's GUI module loads; null where
// Qt uses no fontconfig.
extern "C" int FcInit() __attribute__((weak));

namespace {
// The font configuration (its XML files and the font caches, a quarter of
// the work before the first paint) is read on a second thread while Qt
// starts, before the window's first text needs it.
class FontConfigReader {
 public:
  FontConfigReader() {
    if (FcInit) thread_ = std::thread([] { FcInit(); });
  }
  ~FontConfigReader() { wait(); }
  FontConfigReader(const FontConfigReader&) = delete;
  FontConfigReader& operator=(const FontConfigReader&) = delete;
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// Lines as the CSV export writes them: the row number, then the data cells in
// grid order. Only for pictures; a real grid is filled by reading the gateway.
// For the start-up benchmark: a moment on the clock it times the start with.
void printMonotonic(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

// The kernel's peak resident set of this process (what time -v reports as its maximum).
void printPeakMemory() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) std::printf("peak-kib %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
  std::fflush(stdout);
}

// Runs a function once, after the window's first paint; a second later
// should nothing paint it (a window that is never exposed).
class AfterFirstPaint final : public QObject {
 public:
  AfterFirstPaint(QWidget* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
    window->installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { fire(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { fire(); });  // after the paint, not in it
    return false;
  }

 private:
  void fire() {
    if (!then_) return;
    const std::function<void()> then = std::move(then_);
    then_ = nullptr;
    parent()->removeEventFilter(this);
    then();
  }
  std::function<void()> then_;
};

bool FillHistoryGrid(gx::FieldAccess& fields, const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
  }
  const gx::records::RecordGrid& history = gx::records::kHistoryGrid;
  const QString grid = QLatin1String(history.grid);
  const int rows = fields.rowCount(grid);
  int lineNo = 0;
  while (!file.atEnd()) {
    ++lineNo;
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty()) continue;
    const QStringList cells = line.split(QLatin1Char(','));
    bool ok = false;
    const int row = cells.front().toInt(&ok) - 1;
    if (!ok || row < 0 || row >= rows) {
      *error = QStringLiteral("%1:%2: no row number from 1 to %3").arg(path).arg(lineNo).arg(rows);
      return false;
    }
    for (int c = 0; c < gx::records::kColumnCount && c + 1 < cells.size(); ++c)
      fields.setCell(grid, row, QString::fromLatin1(history.columns[size_t(c)]), cells[c + 1]);
  }
  return true;
}

// A made-up log for pictures of the log page: three gateways, one of them
// read, written safely (backup, write, read-back) and read again, at fixed times.
bool FillDemoLog(gx::gatelog::GatewayLog& log, const QString& path, QString* error) {
  if (!log.open(path)) {
    *error = log.error();
    return false;
  }
  const gx::sim::Gateway gateway;
  QByteArray before = gateway.read(0, gx::params::kImageSize);
  const auto put = [](QByteArray& image, int offset, int size, const QByteArray& bytes) {
    image.replace(offset, size, bytes.leftJustified(size, '\0', true));
  };
  put(before, 4, 2, QByteArray::fromHex("3930"));  // device ID 12345
  put(before, 34, 60, "north pump");
  put(before, 94, 22, "13800138000");
  QByteArray after = before;
  put(after, 34, 60, "north pump, hall 2");
  put(after, 94, 22, "13911112222");
  put(after, 8, 2, QByteArray::fromHex("2c01"));  // period 300
  struct Entry {
    const char* at;
    const char* imei;
    const char* port;
    gx::Operation op;
    const QByteArray* image;
    const QByteArray* previous;
  };
  const QByteArray other = [&] {
    QByteArray image = before;
    put(image, 4, 2, QByteArray::fromHex("c900"));  // device ID 201
    put(image, 34, 60, "boiler room");
    return image;
  }();
  const Entry entries[] = {
      {"2026-03-02T09:12:40", "861234050012345", "ttyUSB0", gx::Operation::Read, &before, nullptr},
      {"2026-03-02T09:20:05", "861234050012345", "ttyUSB0", gx::Operation::Backup, &before, nullptr},
      {"2026-03-02T09:20:07", "861234050012345", "ttyUSB0", gx::Operation::Write, &after, &before},
      {"2026-03-02T09:20:09", "861234050012345", "ttyUSB0", gx::Operation::Verify, &after, &after},
      {"2026-03-05T15:41:30", "861234050012345", "ttyUSB0", gx::Operation::Read, &after, nullptr},
      {"2026-03-04T11:02:18", "861234050067890", "ttyUSB0", gx::Operation::Read, &other, nullptr},
      {"2026-03-04T11:05:51", "861234050067890", "ttyUSB0", gx::Operation::PasswordChange, nullptr, nullptr},
      {"2026-03-03T08:30:00", "", "ttyUSB1", gx::Operation::Read, &other, nullptr},
  };
  log.user = QStringLiteral("installer");
  log.host = QStringLiteral("laptop-7");
  for (const Entry& e : entries) {
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(e.at), Qt::ISODate);
    log.now = [at] { return at; };
    gx::OperationReport report;
    report.operation = e.op;
    report.port = QString::fromLatin1(e.port);
    report.identity = {QString::fromLatin1(e.imei), e.imei[0] ? QStringLiteral("GX90") : QString(),
                       e.imei[0] ? QStringLiteral("V2.31") : QString()};
    if (e.image) report.image = *e.image;
    if (e.previous) report.previous = *e.previous;
    if (!log.append(log.makeRecord(report))) {
      *error = log.error();
      return false;
    }
  }
  return true;
}

// The demonstration log's first gateway, its write compared with the backup before it.
void ShowDemoComparison(gx::WidgetFields& fields) {
  const auto select = [&fields](const char* grid, std::initializer_list<int> rows) {
    auto* view = qobject_cast<QTableView*>(fields.find(QString::fromLatin1(grid)));
    if (!view) return;
    for (int r : rows)
      view->selectionModel()->select(view->model()->index(r, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  select("grdLogGateways", {0});
  select("grdLogTimeline", {2, 3});  // newest first: the write and its backup
  if (auto* compare = qobject_cast<QAbstractButton*>(fields.find(QStringLiteral("btnLogDiff")))) compare->click();
}

}  // namespace

int main(int argc, char** argv) {
  FontConfigReader fontConfig;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gx90config"));
  QApplication::setApplicationDisplayName(QString());  // the window title is the tool's own
  if (!gx::codepage::available()) {
    std::fprintf(stderr, "gx90config: %s\n", qPrintable(gx::codepage::missingMessage()));
    QMessageBox::critical(nullptr, QStringLiteral("gx90config"), gx::codepage::missingMessage());
    return 1;
  }

  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("GX90 gateway configuration tool"));
  cli.addHelpOption();
  const QCommandLineOption portOption(QStringLiteral("port"),
                                      QStringLiteral("Serial port to put in the port box (a name or a full path)."),
                                      QStringLiteral("name"));
  const QCommandLineOption exitShown(
      QStringLiteral("exit-when-shown"),
      QStringLiteral(
          "Quit as soon as the window has been painted (start-up timing: prints when, and the peak memory)."));
  const QCommandLineOption visitPages(
      QStringLiteral("visit-pages"),
      QStringLiteral("After the first paint, show every page in turn, print the longest step, then quit (timing)."));
  cli.addOption(visitPages);
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Save a picture of the window as it starts, then quit."),
                                      QStringLiteral("file.png"));
  cli.addOption(screenshot);
  const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Bring this page forward at start."),
                                      QStringLiteral("name"));
  cli.addOption(pageOption);
  const QCommandLineOption historyOption(
      QStringLiteral("history-sample"),
      QStringLiteral("Fill the history grid from a file in the CSV export's form (for pictures of the chart)."),
      QStringLiteral("file.csv"));
  cli.addOption(historyOption);
  const QCommandLineOption chartOption(
      QStringLiteral("chart"), QStringLiteral("Open the history chart at start; --screenshot then shows the chart."));
  cli.addOption(chartOption);
  const QCommandLineOption demoReadOption(
      QStringLiteral("demo-read"),
      QStringLiteral("Read the shown record page (history by default) from a built-in simulated gateway, then take "
                     "the --screenshot (for pictures)."));
  cli.addOption(demoReadOption);
  const QCommandLineOption demoWriteOption(
      QStringLiteral("demo-write"),
      QStringLiteral("After the demonstration read of the basic settings, change the device ID and description and "
                     "write: the --screenshot shows the safe write's list of changes (the write is then declined)."));
  cli.addOption(demoWriteOption);
  const QCommandLineOption sizeOption(
      QStringLiteral("size"),
      QStringLiteral("The window's size for the --screenshot, as WIDTHxHEIGHT (default 1240x760; at least 1024x700)."),
      QStringLiteral("WxH"));
  cli.addOption(sizeOption);
  cli.addOption(portOption);
  cli.addOption(exitShown);
  const QCommandLineOption dbOption(
      QStringLiteral("db"),
      QStringLiteral("The gateway log: a file, or a PostgreSQL server as \"host=... dbname=...\" (password from "
                     "~/.pgpass). Default: gatelog/db in the settings, else gatelog.sqlite in the user's data folder."),
      QStringLiteral("WHERE"));
  cli.addOption(dbOption);
  const QCommandLineOption serverOption(
      QStringLiteral("server"),
      QStringLiteral("The team's PostgreSQL server (\"host=... dbname=...\") this station's records are pushed to "
                     "after each operation, when it can be reached. Default: gatelog/server in the settings."),
      QStringLiteral("SERVER"));
  cli.addOption(serverOption);
  const QCommandLineOption demoLogOption(
      QStringLiteral("demo-log"),
      QStringLiteral("Show a made-up gateway log on the Gateway Log page, a gateway's versions compared (for "
                     "pictures with --page TabSheetGateLog)."));
  cli.addOption(demoLogOption);
  cli.process(app);

  const bool demoWrite = cli.isSet(demoWriteOption);
  const bool demoRead = cli.isSet(demoReadOption) || demoWrite;
  QSize pictureSize = gx::TForm1::kDefaultSize;
  if (cli.isSet(sizeOption)) {
    const QStringList wh = cli.value(sizeOption).split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (wh.size() == 2) pictureSize = QSize(wh[0].toInt(&okW), wh[1].toInt(&okH));
    if (!okW || !okH || pictureSize.width() < gx::TForm1::kSmallestSize.width() ||
        pictureSize.height() < gx::TForm1::kSmallestSize.height()) {
      std::fprintf(stderr, "gx90config: --size wants WIDTHxHEIGHT, at least %dx%d, not \"%s\"\n",
                   gx::TForm1::kSmallestSize.width(), gx::TForm1::kSmallestSize.height(),
                   qPrintable(cli.value(sizeOption)));
      return 2;
    }
  }
  gx::RealClock clock;
  gx::QtDialogs boxes;
  gx::AnsweringDialogs quiet;  // a read made for a picture reports to the terminal
  gx::Dialogs& dialogs = demoRead ? static_cast<gx::Dialogs&>(quiet) : boxes;
  // The simulated gateway exists only for a demonstration read: building its
  // memory and record log is no work for an ordinary start.
  std::unique_ptr<gx::sim::Gateway> gateway;
  std::unique_ptr<gx::SerialLine> line;
  if (demoRead) {
    gateway = std::make_unique<gx::sim::Gateway>();
    auto simLine = std::make_unique<gx::sim::SimLine>(clock, gateway.get());
    simLine->setPaced(false);
    line = std::move(simLine);
  } else {
    line = gx::makeQtSerialLine();
  }
  // Pictures neither follow nor change the user's last port.
  gx::SettingsPrefs settings;
  const bool remember = !demoRead && !cli.isSet(screenshot);
  // The gateway log records every operation on a gateway; pictures, demonstrations and timing runs record nothing.
  // It opens at its first use, not here: the start does not wait for a large log or a server.
  const gx::Lang logLang = QLocale::system().language() == QLocale::Chinese ? gx::Lang::Chinese : gx::Lang::English;
  std::unique_ptr<gx::app::LazyGatewayLog> gatewayLog;
  if (remember && !cli.isSet(exitShown) && !cli.isSet(visitPages)) {
    const QString where = cli.isSet(dbOption) ? cli.value(dbOption) : settings.text(QStringLiteral("gatelog/db"));
    gatewayLog = std::make_unique<gx::app::LazyGatewayLog>(&gx::ui::windowFieldLabels(), logLang, where);
    gatewayLog->pushTo(
        clock, cli.isSet(serverOption) ? cli.value(serverOption) : settings.text(QStringLiteral("gatelog/server")));
  }
  // A picture of the log page shows a made-up log in a scratch folder, never the user's.
  QTemporaryDir demoFolder;
  std::unique_ptr<gx::gatelog::GatewayLog> demoLog;
  if (cli.isSet(demoLogOption)) {
    demoLog = std::make_unique<gx::gatelog::GatewayLog>(&gx::ui::windowFieldLabels(), logLang);
    QString error;
    if (!FillDemoLog(*demoLog, demoFolder.filePath(QStringLiteral("gatelog.sqlite")), &error)) {
      std::fprintf(stderr, "gx90config: %s\n", qPrintable(error));
      return 1;
    }
  }
  gx::MainApp::Platform platform{
      clock, dialogs, *line, gx::systemLanguageName(), remember ? &settings : nullptr, gatewayLog.get()};
  // The ports are listed once the window stands on screen (the device walk
  // takes a while); a picture shows them as the window starts.
  platform.portsLater = !cli.isSet(screenshot) && !demoRead;
  if (gatewayLog) {
    platform.gatewayLog = [log = gatewayLog.get()] { return &log->log(); };
    platform.teamPush = gatewayLog->teamPush();
  }
  if (demoLog) platform.gatewayLog = [log = demoLog.get()] { return log; };
  // Read once, by the reader: the window's first text would otherwise read it again alongside.
  fontConfig.wait();
  gx::MainApp main(platform);
  boxes.setParent(&main.form1());
  auto listPortsLater = [&main] {
    gx::listSystemPortsLater(&main.form1(), [&main](const QStringList& ports) { main.comm().ShowListedPorts(ports); });
  };

  if (cli.isSet(portOption)) {
    auto* box = main.form1().findChild<QComboBox*>(QStringLiteral("cbb114"));
    const QString port = cli.value(portOption).trimmed();
    if (box->findText(port) < 0) box->insertItem(0, port);
    box->setCurrentIndex(box->findText(port));
  }

  if (cli.isSet(historyOption)) {
    QString error;
    if (!FillHistoryGrid(main.form1().fields(), cli.value(historyOption), &error)) {
      std::fprintf(stderr, "gx90config: %s\n", qPrintable(error));
      return 1;
    }
  }
  // A picture of a page the window no longer has must not pass for one.
  if (cli.isSet(pageOption) && !main.form1().ShowPage(cli.value(pageOption))) {
    std::fprintf(stderr, "gx90config: the window has no page \"%s\"\n", qPrintable(cli.value(pageOption)));
    return 2;
  }
  if (demoLog) {
    if (!cli.isSet(pageOption)) main.form1().ShowPage(QStringLiteral("TabSheetGateLog"));
    ShowDemoComparison(main.form1().fields());
  }
  main.form1().PlaceCentred();
  // A picture shows the window at a known size, whatever screen it is made on.
  if (cli.isSet(screenshot)) main.form1().resize(pictureSize);
  main.form1().show();
  QWidget* shot = &main.form1();
  if (cli.isSet(chartOption)) {
    shot = gx::ui::ShowHistoryChart(main.form1(), main.captions(), &dialogs);
    if (!shot) return 1;
  }
  auto takeShot = [shot, &cli, &screenshot] {
    const bool ok = shot->grab().save(cli.value(screenshot));
    QApplication::exit(ok ? 0 : 1);
  };
  if (demoRead) {
    // The reads each page shows, in order: the button, and words of the message
    // that reports it complete (English, Chinese).
    struct Step {
      const char* button;
      const char* done[2];
    };
    static const Step kHistory[] = {{"btn32", {"Loading Complete", "读取完成"}}};
    static const Step kAlarms[] = {{"btn38", {"Loading Complete", "读取完成"}}};
    static const Step kTerminalList[] = {{"RzButton17", {"All records to read", "All records to read"}},
                                         {"RzButton16", {"reg current value read complete", "寄存器当前值读取完成"}}};
    static const Step kTerminal[] = {{"RzButton12", {"Success", "成功"}}};
    static const Step kPasswordAndRead[] = {{"btn51", {"Password correct", "密码正确"}},
                                            {"Button9", {"Success", "成功"}}};
    static const Step kSite[] = {{"btnSiteRead", {"site read", "站点已读取"}}};
    const QString page = cli.value(pageOption);
    std::span<const Step> steps = kHistory;
    if (page == QStringLiteral("rztbsht_alarmRecord")) steps = kAlarms;
    if (page == QStringLiteral("TabSheet5")) steps = kTerminalList;
    if (page == QStringLiteral("rztbsht_slave2")) steps = kTerminal;
    if (page == QStringLiteral("TabSheetTraffic") || page == QStringLiteral("TabSheet1") || demoWrite)
      steps = kPasswordAndRead;
    if (page == QStringLiteral("TabSheetSite")) steps = kSite;
    gx::FieldAccess& fields = main.form1().fields();
    fields.setText(QStringLiteral("cbb114"), QStringLiteral("SIM"));
    auto next = std::make_shared<size_t>(0);
    auto click = [&main](const char* name) {
      gx::WidgetFields& f = main.form1().fields();
      auto* button = qobject_cast<QAbstractButton*>(f.find(QString::fromLatin1(name)));
      if (!button) {
        std::fprintf(stderr, "gx90config: the window has no button \"%s\"\n", name);
        QApplication::exit(2);
        return;
      }
      button->click();
    };
    quiet.onShown = [&, steps, next, click](const QString& text) {
      const Step& step = steps[*next];
      if (!text.contains(QString::fromUtf8(step.done[0])) && !text.contains(QString::fromUtf8(step.done[1]))) {
        std::fprintf(stderr, "gx90config: the read ended with \"%s\"\n", qPrintable(text.trimmed()));
        QApplication::exit(1);
        quiet.onShown = nullptr;  // last: it ends this function's own captures
        return;
      }
      if (++*next < steps.size()) {
        // The next read after the message box has gone, as a user would start it.
        QTimer::singleShot(0, &app, [click, name = steps[*next].button] { click(name); });
        return;
      }
      if (demoWrite) {
        // The change list is pictured as the write shows it; the write is declined.
        quiet.onTable = [&main, &cli, &screenshot](const QString& text, const QStringList& headers,
                                                   const QList<QStringList>& rows) {
          std::unique_ptr<QDialog> dialog = gx::QtDialogs::tableDialog(&main.form1(), text, headers, rows);
          dialog->show();
          const bool ok = !cli.isSet(screenshot) || dialog->grab().save(cli.value(screenshot));
          QTimer::singleShot(0, qApp, [ok] { QApplication::exit(ok ? 0 : 1); });
          return false;
        };
        QTimer::singleShot(0, &app, [&main, click] {
          main.form1().fields().setText(QStringLiteral("RzEdit4"), QStringLiteral("4711"));
          main.form1().fields().setText(QStringLiteral("RzEdit8"), QStringLiteral("south pump"));
          click("Button7");
        });
        quiet.onShown = nullptr;  // last: it ends this function's own captures
        return;
      }
      // After the message: the reader's last updates are painted first.
      if (cli.isSet(screenshot)) QTimer::singleShot(0, &app, takeShot);
      quiet.onShown = nullptr;  // last: it ends this function's own captures
    };
    QTimer::singleShot(0, &app, [click, first = steps[0].button] {
      click("btn44");
      click(first);
    });
  } else if (cli.isSet(screenshot)) {
    QTimer::singleShot(0, &app, takeShot);
  }
  if (cli.isSet(exitShown) || cli.isSet(visitPages)) {
    QTimer::singleShot(0, &app, [&main, &app, listPortsLater, visit = cli.isSet(visitPages)] {
      // The whole window painted once, then leave. Rendered for sure: on a
      // platform that draws nothing for an unexposed window (offscreen),
      // repaint() would skip the painting this is meant to time.
      (void)main.form1().grab();
      printMonotonic("painted-ns");
      if (!visit) {
        printPeakMemory();
        QApplication::quit();
        return;
      }
      // Then the pages made in turn after the first paint, as the program
      // does; then every page shown, as a user's clicks would show them, one
      // event each. The longest step says how long the window was unresponsive.
      listPortsLater();
      auto slowestMade = std::make_shared<std::pair<qint64, QString>>(0, QString());
      auto pages = std::make_shared<QStringList>();
      for (const gx::ui::PageDef& p : gx::ui::pageTable()) pages->append(QString::fromLatin1(p.name));
      auto longest = std::make_shared<std::pair<qint64, QString>>(0, QString());
      auto step = std::make_shared<std::function<void()>>();
      *step = [&main, &app, pages, longest, step, slowestMade] {
        if (pages->isEmpty()) {
          std::printf("longest-made-ms %.1f %s\n", double(slowestMade->first) / 1e6, qPrintable(slowestMade->second));
          std::printf("longest-page-ms %.1f %s\n", double(longest->first) / 1e6, qPrintable(longest->second));
          printPeakMemory();
          *step = nullptr;  // last: it ends this function's own captures
          QApplication::quit();
          return;
        }
        const QString page = pages->takeFirst();
        QElapsedTimer t;
        t.start();
        main.form1().ShowPage(page);
        // Painted on screen as a click's page comes up. A grab() would also
        // bring every hidden page's pending events in, which no click does;
        // it stands in only while the window is not exposed.
        const QWindow* window = main.form1().windowHandle();
        if (window && window->isExposed())
          main.form1().repaint();
        else
          (void)main.form1().pageControl()->currentWidget()->grab();
        if (t.nsecsElapsed() > longest->first) *longest = {t.nsecsElapsed(), page};
        QTimer::singleShot(0, &app, *step);
      };
      main.form1().MakePagesInTurn(
          [slowestMade](const QString& page, qint64 ns) {
            if (ns > slowestMade->first) *slowestMade = {ns, page};
          },
          [&app, step] { QTimer::singleShot(0, &app, *step); });
    });
  } else if (!cli.isSet(screenshot)) {
    // Every page is made, one a turn, once the window stands on screen.
    new AfterFirstPaint(&main.form1(), [&main, listPortsLater] {
      listPortsLater();
      main.form1().MakePagesInTurn();
    });
  }
  return app.exec();
}

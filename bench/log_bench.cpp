// The gateway log's costs as ratios to their goals: recording one operation
// (a write with its image and the image it replaced, goal 5 ms), and with
// generated data (10,000 gateways, 100,000 records) listing every gateway,
// searching them and opening one gateway's timeline (goal 100 ms each); then
// the same as the installer sees it, the window's Gateway Log page (offscreen)
// brought forward and filling its list of every gateway, and one gateway
// picked there with its timeline filled (goal 100 ms each). Each figure is
// the median of its runs.
// --short: 1,000 gateways and 10,000 records, a few runs of each.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "base/answeringdialogs.h"
#include "base/virtualclock.h"
#include "figures.h"
#include "gatelog/gatewaylog.h"
#include "sim/simline.h"
#include "tables/fieldlabels.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

using namespace gx;
using namespace gx::gatelog;

namespace {

QByteArray imageOf(int gateway, int version) {
  QByteArray image(params::kImageSize, '\0');
  image[4] = char(gateway & 0xFF);
  image[5] = char((gateway >> 8) & 0xFF);
  image.replace(34, 24, QStringLiteral("site %1 v%2").arg(gateway).arg(version).toLatin1().leftJustified(24, '\0'));
  image[600] = char(version);
  return image;
}

// Milliseconds of each of runs calls of fn.
template <typename Fn>
std::vector<double> timed(int runs, Fn fn) {
  std::vector<double> out;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    fn(i);
    out.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return out;
}

// Prints one figure as its median and its ratio to the goal, and keeps the ratio.
void report(bench::Figures& figures, const char* name, const char* what, const std::vector<double>& ms, double goalMs) {
  const double median = bench::median(ms);
  std::printf("%s (median of %zu): %.2f ms; ratio to %.0f ms: %.3f\n", what, ms.size(), median, goalMs,
              figures.set(name, median / goalMs));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::Figures figures(
      argc, argv, {"record", "list", "search", "timeline", "timeline and image", "page list", "page timeline"}, 20, 5);
  const bool quick = figures.isShort();
  const int runs = figures.runs();
  const int gateways = quick ? 1000 : 10000;
  const int records = gateways * 10;
  QTemporaryDir dir;
  GatewayLog log(&ui::windowFieldLabels());
  log.setSpoolPath(dir.filePath(QStringLiteral("spool.jsonl")));
  if (!log.open(dir.filePath(QStringLiteral("bench.sqlite")))) {
    figures.fail(log.error().toStdString());
    return figures.exitCode();
  }
  QDateTime at(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
  log.now = [&at] { return at = at.addSecs(37); };

  // Generated history: every gateway read, written and checked again over the years.
  std::printf("generating %d gateways, %d records...\n", gateways, records);
  std::fflush(stdout);
  QElapsedTimer fill;
  fill.start();
  const Operation cycle[] = {Operation::Read, Operation::Backup, Operation::Write, Operation::Verify,
                             Operation::ClockSet};
  for (int i = 0; i < records; ++i) {
    const int g = i % gateways, round = i / gateways;
    OperationReport r;
    r.operation = cycle[round % 5];
    r.outcome = round % 7 == 3 ? OperationOutcome::TimedOut : OperationOutcome::Success;
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.identity = {QStringLiteral("8612340%1").arg(g, 8, 10, QLatin1Char('0')), QStringLiteral("GX90"),
                  QStringLiteral("V2.31")};
    if (r.operation != Operation::ClockSet) r.image = imageOf(g, round);
    if (!log.append(log.makeRecord(r))) {
      figures.fail(log.error().toStdString());
      return figures.exitCode();
    }
  }
  std::printf("generated in %.1f s\n", double(fill.elapsed()) / 1000.0);

  // Recording: a write with its image and the image it replaced (the changes worked out).
  const std::vector<double> record = timed(quick ? 50 : 200, [&](int i) {
    OperationReport r;
    r.operation = Operation::Write;
    r.port = QStringLiteral("/dev/ttyUSB1");
    r.identity = {QStringLiteral("86123400000%1").arg(i % 50, 4, 10, QLatin1Char('0')), QStringLiteral("GX90"),
                  QStringLiteral("V2.31")};
    r.image = imageOf(i, i + 1);
    r.previous = imageOf(i, i);
    log.record(r);
  });
  if (!log.warning().isEmpty()) figures.fail(log.warning().toStdString());

  QList<GatewaySummary> listed;
  const std::vector<double> list = timed(runs, [&](int) { listed = log.gateways(); });
  const std::vector<double> search = timed(runs, [&](int) { (void)log.gateways(QStringLiteral("site 42")); });
  const auto anyGateway = [&listed] { return listed[QRandomGenerator::global()->bounded(int(listed.size()))].key; };
  const std::vector<double> timeline = timed(runs, [&](int) { (void)log.timeline(anyGateway()); });
  const std::vector<double> image =
      timed(runs, [&](int) { (void)log.image(log.timeline(anyGateway()).constFirst().id); });

  // The window's page on the same log: brought forward from another page, it lists every gateway; a gateway
  // picked there fills the timeline. Each run ends when the window has handled what the change posted.
  VirtualClock clock;
  AnsweringDialogs dialogs;  // nothing on the page asks; nothing may wait
  sim::SimLine line(clock, nullptr);
  MainApp::Platform platform{clock, dialogs, line, QStringLiteral("English (United States)")};
  platform.gatewayLog = [&log] { return &log; };
  MainApp main(platform);
  TForm1& form = main.form1();
  form.resize(TForm1::kDefaultSize);
  form.show();
  QApplication::processEvents();
  std::vector<double> pageList;
  for (int i = 0; i < runs; ++i) {
    // The other page's showing is not the log page's cost: only the switch back is timed.
    form.ShowPage(QStringLiteral("TabSheet1"));
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    form.ShowPage(QStringLiteral("TabSheetGateLog"));
    QApplication::processEvents();
    pageList.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  auto* gatewaysView = qobject_cast<QAbstractItemView*>(form.fields().findMade(QStringLiteral("grdLogGateways")));
  auto* timelineView = qobject_cast<QAbstractItemView*>(form.fields().findMade(QStringLiteral("grdLogTimeline")));
  if (!gatewaysView || !timelineView) {
    figures.fail("the Gateway Log page has no grids");
    return figures.exitCode();
  }
  const int shownRows = gatewaysView->model()->rowCount();
  const std::vector<double> pageTimeline = timed(runs, [&](int) {
    const int row = QRandomGenerator::global()->bounded(shownRows);
    gatewaysView->selectionModel()->select(gatewaysView->model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
  });
  if (shownRows != int(listed.size()) || timelineView->model()->rowCount() == 0)
    figures.fail("the page did not show every gateway, or no timeline");

  std::printf("gateways listed: %lld, on the page: %d\n", static_cast<long long>(listed.size()), shownRows);
  report(figures, "record", "record one write", record, 5.0);
  report(figures, "list", "list every gateway", list, 100.0);
  report(figures, "search", "search the gateways", search, 100.0);
  report(figures, "timeline", "open a timeline", timeline, 100.0);
  report(figures, "timeline and image", "open a timeline and one image", image, 100.0);
  report(figures, "page list", "the Gateway Log page brought forward, every gateway listed", pageList, 100.0);
  report(figures, "page timeline", "a gateway picked on the page, its timeline filled", pageTimeline, 100.0);
  return figures.exitCode();
}

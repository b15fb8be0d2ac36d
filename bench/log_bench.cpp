// The gateway log's costs as ratios to their goals: recording one operation
// (a write with its image and the image it replaced, goal 5 ms), and with
// generated data (10,000 gateways, 100,000 records) listing every gateway,
// searching them and opening one gateway's timeline (goal 100 ms each).
// --short: 1,000 gateways and 10,000 records.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "gatelog/gatewaylog.h"
#include "tables/fieldlabels.h"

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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--short"));
  const int gateways = quick ? 1000 : 10000;
  const int records = gateways * 10;
  QTemporaryDir dir;
  GatewayLog log(&ui::windowFieldLabels());
  log.setSpoolPath(dir.filePath(QStringLiteral("spool.jsonl")));
  if (!log.open(dir.filePath(QStringLiteral("bench.sqlite")))) {
    std::fprintf(stderr, "%s\n", qPrintable(log.error()));
    return 1;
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
      std::fprintf(stderr, "%s\n", qPrintable(log.error()));
      return 1;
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
  if (!log.warning().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(log.warning()));

  QList<GatewaySummary> listed;
  const std::vector<double> list = timed(5, [&](int) { listed = log.gateways(); });
  const std::vector<double> search = timed(5, [&](int) { (void)log.gateways(QStringLiteral("site 42")); });
  const std::vector<double> timeline = timed(20, [&](int) {
    const GatewaySummary& g = listed[QRandomGenerator::global()->bounded(int(listed.size()))];
    (void)log.timeline(g.key);
  });
  const std::vector<double> image = timed(20, [&](int) {
    const GatewaySummary& g = listed[QRandomGenerator::global()->bounded(int(listed.size()))];
    (void)log.image(log.timeline(g.key).constFirst().id);
  });

  std::printf("gateways listed: %lld\n", static_cast<long long>(listed.size()));
  std::printf("record one write (median of %zu): %.2f ms; ratio to 5 ms: %.3f\n", record.size(), median(record),
              median(record) / 5.0);
  std::printf("list every gateway: %.1f ms; ratio to 100 ms: %.3f\n", median(list), median(list) / 100.0);
  std::printf("search the gateways: %.1f ms; ratio to 100 ms: %.3f\n", median(search), median(search) / 100.0);
  std::printf("open a timeline: %.2f ms; ratio to 100 ms: %.3f\n", median(timeline), median(timeline) / 100.0);
  std::printf("open a timeline and one image: %.2f ms; ratio to 100 ms: %.3f\n", median(image), median(image) / 100.0);
  return 0;
}

// The monitor's table over the traffic log: rows follow the ring, the
// filters, pause and clear, and the language in force.
#include <QTest>

#include "base/virtualclock.h"
#include "link/frame.h"
#include "ui/gridroles.h"
#include "ui/trafficmodel.h"

using namespace gx;

namespace {
QStringList column(const ui::TrafficModel& m, const char* name) {
  int c = 0;
  while (c < m.columnCount() && m.headerData(c, Qt::Horizontal, ui::ColumnNameRole).toString() != QLatin1String(name))
    ++c;
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, c).data().toString();
  return out;
}
QByteArray frame(uint32_t address) { return buildFrame(cmd::BlockRead, address, {}); }
}  // namespace

class TstTrafficModel : public QObject {
  Q_OBJECT
 private slots:
  // The ring lets the oldest go; the table follows, a burst arriving in one pass.
  void followsTheRing() {
    VirtualClock clock;
    TrafficLog log(clock, 4);
    ui::TrafficModel model(log);
    for (uint32_t a = 1; a <= 6; ++a) log.record(TrafficDir::Sent, frame(a));
    QCOMPARE(model.rowCount(), 0);  // not before the event loop comes round
    QCoreApplication::processEvents();
    QCOMPARE(column(model, "colAddress"), (QStringList{"00000003", "00000004", "00000005", "00000006"}));
    log.record(TrafficDir::Received, frame(7));
    QCoreApplication::processEvents();
    QCOMPARE(column(model, "colAddress"), (QStringList{"00000004", "00000005", "00000006", "00000007"}));
    QCOMPARE(model.captured(), 4);
  }

  // Pause holds the table; a filter set meanwhile applies to what it holds;
  // resuming takes in what came, filtered too; clear empties log and table.
  void pauseFilterClear() {
    VirtualClock clock;
    TrafficLog log(clock);
    ui::TrafficModel model(log);
    log.record(TrafficDir::Sent, frame(1));
    log.record(TrafficDir::Received, QByteArray("OK\r\n"));
    model.refresh();
    model.setPaused(true);
    log.record(TrafficDir::Sent, frame(2));
    log.record(TrafficDir::Received, frame(3));
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.captured(), 4);
    model.setDirectionFilter(1);  // sent only
    QCOMPARE(column(model, "colAddress"), QStringList{"00000001"});
    model.setPaused(false);
    QCOMPARE(column(model, "colAddress"), (QStringList{"00000001", "00000002"}));
    model.setDirectionFilter(0);
    const QStringList texts = trafficFilterNames(Lang::English);
    model.setCommandFilter(int(texts.indexOf(QStringLiteral("Text"))));
    QCOMPARE(column(model, "colDirection"), QStringList{"Received"});
    model.setCommandFilter(0);
    QCOMPARE(model.shownEntries().size(), size_t(4));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.captured(), 0);
    log.record(TrafficDir::Sent, frame(9));
    model.refresh();
    QCOMPARE(column(model, "colAddress"), QStringList{"00000009"});
  }

  void followsTheLanguage() {
    VirtualClock clock;
    TrafficLog log(clock);
    ui::TrafficModel model(log);
    log.record(TrafficDir::Received, frame(1));
    model.refresh();
    model.setLang(Lang::Chinese);
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("命令"));
    QCOMPARE(column(model, "colDirection"), QStringList{QStringLiteral("接收")});
    QCOMPARE(column(model, "colCheck"), QStringList{QStringLiteral("正确")});
    model.setLang(Lang::English);
    QCOMPARE(column(model, "colCommand"), QStringList{QStringLiteral("Block read")});
  }
};

QTEST_MAIN(TstTrafficModel)
#include "tst_trafficmodel.moc"

// The history chart over the real window: picker, series, zoom, language, and a grid left as it was.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTest>
#include <QWheelEvent>

#include "chart/historychart.h"
#include "support/apprig.h"
#include "ui/gridroles.h"
#include "ui/tform1.h"

using namespace gx;
using chart::HistoryChart;

namespace {
// Tests the history chart opened from the main window over the grid cxgrdtb_HistryRecord. fillRow
// writes the nine columns from comma-separated text, and gridState snapshots every cell with "~"
// marking valueless ones, so the tests can show that drawing leaves the grid untouched. openChart
// clicks btnHistoryChart, requires exactly one HistoryChart child and collects its picker, both
// series and the view. The tests cover terminal picking with "-" read as a gap, reuse of the chart
// on a second press, wheel zoom and reset on the time axis, and texts following a language switch
// made through Button2.
const QString kGrid = QStringLiteral("cxgrdtb_HistryRecord");
// The nine names give the order of the comma-separated fields that fillRow reads.
const char* const kColumns[] = {"history_seq", "history_time",    "history_onoff", "history_BatVal", "history_gsm",
                                "history_id",  "history_BatVal2", "history_Temp",  "history_Humi"};

void fillRow(FieldAccess& f, int row, const QString& cells) {
  const QStringList parts = cells.split(QLatin1Char(','));
  // cells must hold at least nine comma-separated parts, one per column in kColumns order.
  for (int c = 0; c < 9; ++c) f.setCell(kGrid, row, QString::fromLatin1(kColumns[c]), parts[c]);
}

// A small read: terminals 7 and 2, an empty slot, a gap in one value, and rows never read.
void fillSmallRead(FieldAccess& f) {
  fillRow(f, 0, QStringLiteral("1,24/5/7 9:0:0,ON,4.1,23,7,3.6,25.3,50.9"));
  fillRow(f, 1, QStringLiteral("2,24/5/7 9:0:3,ON,4.1,23,2,3.6,-4.5,80"));
  fillRow(f, 2, QStringLiteral("3,24/5/7 9:20:0,ON,4.1,23,7,3.6,26,51.5"));
  fillRow(f, 3, QStringLiteral("4,24/5/7 9:20:2,ON,4.1,23,2,3.6,-4,-"));
  fillRow(f, 4, QStringLiteral("5,24/5/7 9:40:0,ON,4.1,23,7,3.6,27.1,52"));
  fillRow(f, 5, QStringLiteral("6,24/5/7 9:40:1,ON,4.1,23,2,3.6,-3.5,79.5"));
  fillRow(f, 6, QStringLiteral("7,24/5/7 10:0:0,ON,4.1,23,7,3.6,26.4,53"));
  // Row 7 gets only a "-" in its sequence column, and later rows are left unwritten, standing for
  // rows never read.
  f.setCell(kGrid, 7, QStringLiteral("history_seq"), QStringLiteral("-"));
}

// Every cell of the grid with whether it ever got a value.
QStringList gridState(const QAbstractItemModel* m) {
  QStringList out;
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      const QModelIndex i = m->index(r, c);
      // The "~" mark makes a valueless cell differ from one that holds an empty string.
      out << i.data(Qt::EditRole).toString() + (i.data(ui::NullCellRole).toBool() ? QStringLiteral("~") : QString());
    }
  return out;
}

QStringList pickerItems(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

QAbstractButton* button(QWidget* in, const char* name) {
  auto* b = in->findChild<QAbstractButton*>(QString::fromLatin1(name));
  // On the main window the name is looked up through fields().find, which replaces the findChild
  // result; other widgets are searched by objectName.
  if (auto* w = qobject_cast<TForm1*>(in))
    b = qobject_cast<QAbstractButton*>(w->fields().find(QString::fromLatin1(name)));
  // A missing button ends the run at once instead of handing back a null pointer.
  if (!b) qFatal("no button %s", name);
  return b;
}

struct Opened {
  HistoryChart* chart;
  QComboBox* picker;
  QLineSeries* temperature;
  QLineSeries* humidity;
  QChartView* view;
};

Opened openChart(TForm1& w) {
  button(&w, "btnHistoryChart")->click();
  const QList<HistoryChart*> charts = w.findChildren<HistoryChart*>();
  // Any count other than one aborts, so a second press that opened a new chart would fail here.
  if (charts.size() != 1) qFatal("%d charts open", int(charts.size()));
  HistoryChart* c = charts.front();
  auto* view = c->findChild<QChartView*>();
  QLineSeries* series[2] = {};
  for (QAbstractSeries* s : view->chart()->series())
    series[s->objectName() == QLatin1String("humidity")] = qobject_cast<QLineSeries*>(s);
  return {c, c->findChild<QComboBox*>(QStringLiteral("cbbChartTerminal")), series[0], series[1], view};
}

std::pair<qint64, qint64> timeRange(const QChartView* v) {
  // The first horizontal axis is taken as a QDateTimeAxis, and its range is returned in
  // milliseconds since the epoch.
  auto* axis = qobject_cast<QDateTimeAxis*>(v->chart()->axes(Qt::Horizontal).front());
  return {axis->min().toMSecsSinceEpoch(), axis->max().toMSecsSinceEpoch()};
}
}  // namespace

class TstHistoryChart : public QObject {
  Q_OBJECT
 private slots:
  void drawsEachTerminalAndLeavesTheGrid() {
    test::AppRig a(QStringLiteral("English (United States)"));
    TForm1& w = a.app.form1();
    w.ShowPage(QStringLiteral("TabSheet11"));
    fillSmallRead(w.fields());
    const QStringList before = gridState(w.fields().model(kGrid));

    const Opened o = openChart(w);
    QVERIFY(o.picker && o.temperature && o.humidity && o.view);
    // Terminals are listed in ascending order and the first is picked. Terminal 2 has rows 1, 3
    // and 5, giving 3 temperatures starting at -4.5, but only 2 humidities.
    QCOMPARE(pickerItems(o.picker), (QStringList{"2", "7"}));
    QCOMPARE(o.chart->terminal(), 2);
    QCOMPARE(o.temperature->count(), 3);
    QCOMPARE(o.humidity->count(), 2);  // the "-" is a gap, not a zero
    QCOMPARE(o.temperature->at(0).y(), -4.5);
    o.picker->setCurrentIndex(1);
    // Terminal 7 has rows 0, 2, 4 and 6, giving four points in each series.
    QCOMPARE(o.temperature->count(), 4);
    QCOMPARE(o.humidity->count(), 4);
    QCOMPARE(o.view->chart()->title(), QStringLiteral("Slave 7 history"));
    // Drawing must leave every cell value and valueless mark as it was.
    QCOMPARE(gridState(w.fields().model(kGrid)), before);

    // A second press brings the same chart forward; Refresh takes in rows read since, keeping the terminal.
    fillRow(w.fields(), 8, QStringLiteral("9,24/5/7 10:0:1,ON,4.1,23,9,3.6,20,40"));
    const QStringList withNewRow = gridState(w.fields().model(kGrid));
    QCOMPARE(openChart(w).chart, o.chart);
    QCOMPARE(pickerItems(o.picker), (QStringList{"2", "7", "9"}));
    QCOMPARE(o.chart->terminal(), 7);

    QCOMPARE(gridState(w.fields().model(kGrid)), withNewRow);
  }

  void zoomAndReset() {
    test::AppRig a(QStringLiteral("English (United States)"));
    TForm1& w = a.app.form1();
    fillSmallRead(w.fields());
    const Opened o = openChart(w);
    o.picker->setCurrentIndex(1);
    QCoreApplication::processEvents();  // lays out the plot
    QVERIFY(o.view->chart()->plotArea().width() > 100);
    const auto [first, last] = timeRange(o.view);
    // Terminal 7's first and last rows are at 9:00:00 and 10:00:00 on 24/5/7, read as 7 May 2024,
    // and the axis spans exactly these.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(first), QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(last), QDateTime(QDate(2024, 5, 7), QTime(10, 0)));

    // Two wheel steps forward over the middle of the plot: a narrower span inside the first.
    const QPointF middle = o.view->mapFromScene(o.view->chart()->mapToScene(o.view->chart()->plotArea().center()));
    // An angle delta of 240 makes two wheel steps of 120 each.
    QWheelEvent wheel(middle, o.view->viewport()->mapToGlobal(middle), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(o.view->viewport(), &wheel);
    const auto [zFirst, zLast] = timeRange(o.view);
    // The zoomed span must lie strictly inside the original and be under two thirds of it; the
    // message shows how far each end moved in.
    QVERIFY2(zFirst > first && zLast < last && zLast - zFirst < (last - first) * 2 / 3,
             qPrintable(QStringLiteral("%1 .. %2").arg(zFirst - first).arg(last - zLast)));

    button(o.chart, "btnChartResetZoom")->click();
    // Reset restores exactly the same first and last times.
    QCOMPARE(timeRange(o.view), std::make_pair(first, last));
  }

  void followsTheLanguage() {
    test::AppRig a(QStringLiteral("English (United States)"));
    TForm1& w = a.app.form1();
    const Opened o = openChart(w);
    // With no rows filled, the picker and series are empty and the title says there is nothing to
    // draw.
    QCOMPARE(o.picker->count(), 0);
    QCOMPARE(o.temperature->count(), 0);
    QCOMPARE(o.chart->windowTitle(), QStringLiteral("Temperature and Humidity Chart"));
    QCOMPARE(o.view->chart()->title(), QStringLiteral("No history records to draw in the grid"));
    QCOMPARE(button(&w, "btnHistoryChart")->text(), QStringLiteral("History Chart"));

    button(&w, "Button2")->click();  // switch language while the chart is open
    QCOMPARE(o.chart->windowTitle(), QStringLiteral("温湿度曲线"));
    QCOMPARE(o.temperature->name(), QStringLiteral("温度 (°C)"));
    QCOMPARE(button(o.chart, "btnChartResetZoom")->text(), QStringLiteral("复位缩放"));
    QCOMPARE(o.view->chart()->title(), QStringLiteral("表格中没有可绘制的历史记录"));
    QCOMPARE(button(&w, "btnHistoryChart")->text(), QStringLiteral("温湿度曲线"));

    // A second press switches back to English, as the humidity series name shows.
    button(&w, "Button2")->click();
    QCOMPARE(o.humidity->name(), QStringLiteral("Humidity (%RH)"));
  }
};

QTEST_MAIN(TstHistoryChart)
#include "tst_historychart.moc"

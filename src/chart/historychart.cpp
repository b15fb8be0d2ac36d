/*
 * Builds a dialog that plots one terminal's temperature and humidity history from the grid, with a
 * terminal picker and Refresh and Reset Zoom buttons. reload snapshots the grid into data_ and
 * refills the picker with its signals blocked. draw then fills both series for the chosen
 * terminal, sets the axes through resetZoom and reapplies the captions, because the title and the
 * unreadable-rows note depend on the data. Changing the picker redraws; the wheel zooms the time
 * axis about the pointer, and a horizontal rubber band zooms by dragging. An exported C function
 * creates the dialog so that the chart library can be loaded by name.
 */
#include "chart/historychart.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/fields.h"

namespace gx::chart {

namespace {

// These values index the rows of kTexts, so each enumerator must keep the position of its row.
enum Text {
  Title,
  Terminal,
  ResetZoom,
  Refresh,
  Hint,
  Temperature,
  Humidity,
  Time,
  ChartTitle,
  Empty,
  Unreadable,
};

// Chinese, English.
const std::array<const char*, kLangCount> kTexts[] = {
    {"温湿度曲线", "Temperature and Humidity Chart"},
    {"终端序号", "Slave"},
    {"复位缩放", "Reset Zoom"},
    {"刷新", "Refresh"},
    {"拖动鼠标框选时间段放大，滚轮缩放，右键缩小",
     "Drag over a time span to zoom in, wheel to zoom, right click to zoom out"},
    {"温度 (°C)", "Temperature (°C)"},
    {"湿度 (%RH)", "Humidity (%RH)"},
    {"时间", "Time"},
    {"终端 %1 历史温湿度", "Slave %1 history"},
    {"表格中没有可绘制的历史记录", "No history records to draw in the grid"},
    {"%1 条记录的时间或终端序号无法识别，未绘制", "%1 records with an unreadable time or slave number are not drawn"},
};

// Zooms the time axis about the pointer with the wheel.
class ZoomView : public QChartView {
 public:
  using QChartView::QChartView;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    // A standard wheel notch reports 120, so steps counts notches and its sign gives the
    // direction.
    const double steps = e->angleDelta().y() / 120.0;
    const QRectF area = chart()->plotArea();
    if (steps == 0 || !area.isValid()) {
      e->ignore();
      return;
    }
    // Each notch scales the view by 1.25: two notches forward show 1/1.5625 of the width, and one
    // notch back shows 1.25 times it.
    const double factor = std::pow(1.25, steps);
    const qreal x =
        std::clamp(chart()->mapFromScene(mapToScene(e->position().toPoint())).x(), area.left(), area.right());
    // The new rectangle keeps the pointer at the same fraction of the plot. With an area of
    // 100..500, x at 300 and a factor of 2, it runs from 200 to 400, so 300 stays in the middle.
    // The full height keeps the value axes unchanged.
    chart()->zoomIn(QRectF(x - (x - area.left()) / factor, area.top(), area.width() / factor, area.height()));
    e->accept();
  }
};

// A value range with some room around the points; a flat line gets room too.
std::pair<double, double> paddedRange(const std::vector<HistoryPoint>& points, double fallbackLow,
                                      double fallbackHigh) {
  if (points.empty()) return {fallbackLow, fallbackHigh};
  const auto [lo, hi] =
      std::minmax_element(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.value < b.value; });
  // The padding is a tenth of the spread but at least 1: readings of 20..30 give 19..31, and a
  // flat 25 gives 24..26.
  const double pad = std::max(1.0, (hi->value - lo->value) * 0.1);
  return {lo->value - pad, hi->value + pad};
}

void fill(QLineSeries* series, const std::vector<HistoryPoint>& points) {
  QList<QPointF> xy;
  xy.reserve(qsizetype(points.size()));
  // x is milliseconds since the epoch, the scale a QDateTimeAxis plots against.
  for (const HistoryPoint& p : points) xy.append(QPointF(double(p.msecs), p.value));
  series->replace(xy);
  // Single readings would not show as a line.
  series->setPointsVisible(points.size() <= 100);
}

}  // namespace

HistoryChart::HistoryChart(const FieldAccess& fields, const Captions& captions, QWidget* parent)
    : QDialog(parent), fields_(fields), captions_(captions) {
  setObjectName(QStringLiteral("HistoryChart"));
  // The dialog deletes itself when closed, so a caller holding the returned pointer must not use
  // it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(960, 600);

  pickerLabel_ = new QLabel;
  picker_ = new QComboBox;
  picker_->setObjectName(QStringLiteral("cbbChartTerminal"));
  picker_->setMinimumWidth(80);
  refresh_ = new QPushButton;
  refresh_->setObjectName(QStringLiteral("btnChartRefresh"));
  resetZoom_ = new QPushButton;
  resetZoom_->setObjectName(QStringLiteral("btnChartResetZoom"));
  hint_ = new QLabel;
  note_ = new QLabel;
  note_->setObjectName(QStringLiteral("lblChartNote"));

  chart_ = new QChart;
  temperature_ = new QLineSeries;
  temperature_->setObjectName(QStringLiteral("temperature"));
  temperature_->setColor(QColor(0xd0, 0x40, 0x30));
  humidity_ = new QLineSeries;
  humidity_->setObjectName(QStringLiteral("humidity"));
  humidity_->setColor(QColor(0x20, 0x70, 0xc0));
  chart_->addSeries(temperature_);
  chart_->addSeries(humidity_);
  timeAxis_ = new QDateTimeAxis;
  timeAxis_->setFormat(QStringLiteral("MM-dd hh:mm"));
  timeAxis_->setTickCount(7);
  temperatureAxis_ = new QValueAxis;
  temperatureAxis_->setLabelFormat(QStringLiteral("%.1f"));
  // Each value axis line takes its series' colour, which tells the reader which axis belongs to
  // which line.
  temperatureAxis_->setLinePenColor(temperature_->color());
  humidityAxis_ = new QValueAxis;
  humidityAxis_->setLabelFormat(QStringLiteral("%.0f"));
  humidityAxis_->setLinePenColor(humidity_->color());
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(temperatureAxis_, Qt::AlignLeft);
  chart_->addAxis(humidityAxis_, Qt::AlignRight);
  // Both series share the bottom time axis; temperature has the left value axis and humidity the
  // right one.
  temperature_->attachAxis(timeAxis_);
  temperature_->attachAxis(temperatureAxis_);
  humidity_->attachAxis(timeAxis_);
  humidity_->attachAxis(humidityAxis_);
  chart_->legend()->setAlignment(Qt::AlignTop);

  view_ = new ZoomView(chart_);
  view_->setObjectName(QStringLiteral("chartHistory"));
  view_->setRenderHint(QPainter::Antialiasing);
  // Time spans are chosen with the mouse; the value axes keep their whole range.
  view_->setRubberBand(QChartView::HorizontalRubberBand);

  auto* top = new QHBoxLayout;
  top->addWidget(pickerLabel_);
  top->addWidget(picker_);
  top->addSpacing(12);
  top->addWidget(refresh_);
  top->addWidget(resetZoom_);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(hint_, 1);
  bottom->addWidget(note_);
  auto* col = new QVBoxLayout(this);
  col->addLayout(top);
  col->addWidget(view_, 1);
  col->addLayout(bottom);

  // This also fires whenever the picker is refilled, which is why reload blocks it and draws once
  // itself.
  connect(picker_, &QComboBox::currentIndexChanged, this, [this] { draw(); });
  connect(refresh_, &QPushButton::clicked, this, &HistoryChart::reload);
  connect(resetZoom_, &QPushButton::clicked, this, &HistoryChart::resetZoom);

  // The captions are set here before any data exists; draw applies them again once data_ is
  // filled.
  applyCaptions();
  reload();
}

QString HistoryChart::text(int key) const { return captions_.pick(kTexts[key]); }

void HistoryChart::applyCaptions() {
  setWindowTitle(text(Title));
  pickerLabel_->setText(text(Terminal));
  refresh_->setText(text(Refresh));
  resetZoom_->setText(text(ResetZoom));
  hint_->setText(text(Hint));
  temperature_->setName(text(Temperature));
  humidity_->setName(text(Humidity));
  timeAxis_->setTitleText(text(Time));
  temperatureAxis_->setTitleText(text(Temperature));
  humidityAxis_->setTitleText(text(Humidity));
  const int t = terminal();
  // -1 means the picker is empty, so the title says there is nothing to draw.
  chart_->setTitle(t < 0 ? text(Empty) : text(ChartTitle).arg(t));
  const int unreadable = data_.unreadableRows();
  note_->setText(unreadable ? text(Unreadable).arg(unreadable) : QString());
}

int HistoryChart::terminal() const {
  bool ok = false;
  // The picker's text is the terminal number; empty or non-numeric text gives -1.
  const int t = picker_->currentText().toInt(&ok);
  return ok ? t : -1;
}

void HistoryChart::showTerminal(int terminal) {
  // A terminal that is not in the picker leaves the selection as it was.
  const int i = picker_->findText(QString::number(terminal));
  if (i >= 0) picker_->setCurrentIndex(i);
}

void HistoryChart::reload() {
  // The shown terminal is read before data_ is replaced, so that the same terminal can be selected
  // again.
  const int shown = terminal();
  data_ = HistorySeries::fromGrid(fields_);
  {
    // Blocking signals keeps each clear and each added item from triggering a redraw against a
    // half-built list.
    const QSignalBlocker quiet(picker_);
    picker_->clear();
    for (const int t : data_.terminals()) picker_->addItem(QString::number(t));
    const int i = picker_->findText(QString::number(shown));
    // Keeps the earlier terminal if it still has records, else takes the first one, else selects
    // nothing (-1) when the grid is empty.
    picker_->setCurrentIndex(i >= 0 ? i : (picker_->count() ? 0 : -1));
  }
  draw();
}

void HistoryChart::draw() {
  const TerminalHistory* h = data_.of(terminal());
  // With no terminal, both series get the empty list and are cleared.
  static const std::vector<HistoryPoint> none;
  fill(temperature_, h ? h->temperature : none);
  fill(humidity_, h ? h->humidity : none);
  // Every draw resets the zoom, so switching terminals or refreshing drops any zoom the user had.
  resetZoom();
  applyCaptions();
}

void HistoryChart::resetZoom() {
  // Undoes rubber-band and wheel zooms before the ranges are set again from the data.
  chart_->zoomReset();
  const TerminalHistory* h = data_.of(terminal());
  static const std::vector<HistoryPoint> none;
  const std::vector<HistoryPoint>& t = h ? h->temperature : none;
  const std::vector<HistoryPoint>& u = h ? h->humidity : none;
  qint64 first = 0, last = 0;
  bool any = false;
  // The span covers both series: temperature from 10:00 and humidity up to 12:30 give
  // 10:00..12:30.
  for (const auto* points : {&t, &u})
    for (const HistoryPoint& p : *points) {
      first = any ? std::min(first, p.msecs) : p.msecs;
      last = any ? std::max(last, p.msecs) : p.msecs;
      any = true;
    }
  // With no readings, the axis centres on the current time.
  if (!any) first = last = QDateTime::currentMSecsSinceEpoch();
  // A single reading still gets a span to sit in.
  if (last - first < 60 * 60 * 1000) {
    first -= 30 * 60 * 1000;
    last += 30 * 60 * 1000;
  }
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
  // Empty series fall back to 0..40 °C and 0..100 %RH.
  const auto [tLow, tHigh] = paddedRange(t, 0, 40);
  temperatureAxis_->setRange(tLow, tHigh);
  // Rounding to tidy tick values may widen the padded range a little more.
  temperatureAxis_->applyNiceNumbers();
  const auto [hLow, hHigh] = paddedRange(u, 0, 100);
  humidityAxis_->setRange(hLow, hHigh);
  humidityAxis_->applyNiceNumbers();
}

}  // namespace gx::chart

// The dialog becomes a child of parent when one is given, and it also deletes itself when closed.
extern "C" Q_DECL_EXPORT QDialog* gx90_make_history_chart(const gx::FieldAccess& fields, const gx::Captions& captions,
                                                          QWidget* parent) {
  return new gx::chart::HistoryChart(fields, captions, parent);
}

#pragma once
// A chart of temperature and humidity over time for one terminal at a time,
// drawn from the history grid. It only reads the grid: Refresh takes in what
// a read has added since the chart was opened.
//
// Qt Charts (with the OpenGL libraries it needs) takes tens of milliseconds to
// load: the chart is a library of its own that the window loads when the
// chart is first asked for (gx90_make_history_chart below), never at start-up.
#include <QDialog>

#include "base/captionset.h"
#include "records/historyseries.h"

class QComboBox;
class QLabel;
class QPushButton;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace gx {
class FieldAccess;
}

namespace gx::chart {

class HistoryChart : public QDialog {
  Q_OBJECT
 public:
  HistoryChart(const FieldAccess& fields, const Captions& captions, QWidget* parent = nullptr);

  // Reads the grid again; the terminal shown stays chosen while it has records.
  Q_INVOKABLE void reload();
  // Texts of the language in force.
  Q_INVOKABLE void applyCaptions();
  // The terminal shown, or -1 when the grid has nothing to draw.
  [[nodiscard]] int terminal() const;
  void showTerminal(int terminal);
  void resetZoom();

 private:
  void draw();
  [[nodiscard]] QString text(int key) const;

  const FieldAccess& fields_;
  const Captions& captions_;
  HistorySeries data_;
  QLabel* pickerLabel_ = nullptr;
  QComboBox* picker_ = nullptr;
  QPushButton* resetZoom_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* note_ = nullptr;
  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QLineSeries* temperature_ = nullptr;
  QLineSeries* humidity_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* temperatureAxis_ = nullptr;
  QValueAxis* humidityAxis_ = nullptr;
};

}  // namespace gx::chart

// The library's one entry, found by name by the window: a new chart over the
// grid, a dialog of parent that deletes itself when closed.
extern "C" Q_DECL_EXPORT QDialog* gx90_make_history_chart(const gx::FieldAccess& fields, const gx::Captions& captions,
                                                          QWidget* parent);

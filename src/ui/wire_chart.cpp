// The history page's chart button.

#include "engine/commform.h"
#include "ui/historychart.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

HistoryChart* ShowHistoryChart(TForm1& form, const Captions& captions) {
  // One chart at a time: a second press brings it forward with the grid read again.
  auto* chart = form.findChild<HistoryChart*>(QString(), Qt::FindDirectChildrenOnly);
  if (chart) {
    chart->reload();
  } else {
    chart = new HistoryChart(form.fields(), captions, &form);
    QObject::connect(&form, &TForm1::captionsApplied, chart, &HistoryChart::applyCaptions);
  }
  chart->show();
  chart->raise();
  chart->activateWindow();
  return chart;
}

void wireHistoryChart(TForm1& form, CommForm& comm) {
  TForm1* f = &form;
  const Captions* captions = &comm.captions;
  onClick(form, "btnHistoryChart", [f, captions] { ShowHistoryChart(*f, *captions); });
}

}  // namespace gx::ui

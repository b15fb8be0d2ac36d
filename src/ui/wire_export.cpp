// The "Export CSV" buttons of the two record pages. Neither is guarded nor
// locked: an export reads only the grid.
#include <memory>

#include "engine/commform.h"
#include "records/csvexport.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {
constexpr const char* kHistoryButton = "btn18";
constexpr const char* kAlarmButton = "btn42";
}  // namespace

void wireExportCommands(TForm1& form, CommForm& comm) {
  Clock& clock = comm.clock;
  // One instance for the run, kept alive by the two connections.
  auto csv = std::make_shared<CsvExport>(comm.fields, comm.dialogs, comm.captions, [&clock] { return clock.now(); });
  onClick(form, kHistoryButton, [csv] { csv->ExportHistoryCsv(); });
  onClick(form, kAlarmButton, [csv] { csv->ExportAlarmCsv(); });
}

QStringList ExportCommandNames() {
  QStringList names{QString::fromLatin1(kHistoryButton), QString::fromLatin1(kAlarmButton)};
  for (const records::RecordGrid* g : {&records::kHistoryGrid, &records::kAlarmGrid}) {
    const QString grid = QString::fromLatin1(g->grid);
    names << grid << grid + QLatin1Char('.') + QString::fromLatin1(g->position);
    for (const char* c : g->columns) names << grid + QLatin1Char('.') + QString::fromLatin1(c);
  }
  return names;
}

}  // namespace gx::ui

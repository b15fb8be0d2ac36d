// The "Export CSV" buttons of the two record pages. Neither is guarded nor
// locked: an export reads only the grid.
#include <QAbstractButton>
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
  const auto onClick = [&form](const char* name, std::function<void()> action) {
    // Connected when the button's page is made: wiring makes no page.
    form.fields().whenMade(QString::fromLatin1(name), [action](QWidget* w) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) QObject::connect(b, &QAbstractButton::clicked, b, action);
    });
  };
  onClick(kHistoryButton, [csv] { csv->ExportHistoryCsv(); });
  onClick(kAlarmButton, [csv] { csv->ExportAlarmCsv(); });
}

QStringList ExportCommandNames() {
  QStringList names{QString::fromLatin1(kHistoryButton), QString::fromLatin1(kAlarmButton)};
  for (const records::CsvGrid* g : {&records::kHistoryCsv, &records::kAlarmCsv}) {
    names << QString::fromLatin1(g->grid);
    for (const char* c : g->columns) names << QString::fromLatin1(g->grid) + QLatin1Char('.') + QString::fromLatin1(c);
  }
  return names;
}

}  // namespace gx::ui

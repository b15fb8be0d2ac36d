// The history and alarm pages' buttons.
#include <QAbstractButton>

#include "engine/commform.h"
#include "records/recordcommands.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

struct RecordButton {
  const char* name;
  void (*action)(CommForm&);
};

constexpr RecordButton kRecordButtons[] = {
    {"btn32", [](CommForm& c) { ReadAllRecordsOf(c, RecordPage::History); }},
    {"btn13", [](CommForm& c) { StopReadingOf(c, RecordPage::History); }},
    {"btn232", [](CommForm& c) { ClearRecordViewOf(c, RecordPage::History); }},
    {"btn31", [](CommForm& c) { DeleteDeviceRecords(c); }},
    {"btn38", [](CommForm& c) { ReadAllRecordsOf(c, RecordPage::Alarm); }},
    {"btn43", [](CommForm& c) { StopReadingOf(c, RecordPage::Alarm); }},
    {"btn39", [](CommForm& c) { ClearRecordViewOf(c, RecordPage::Alarm); }},
};

}  // namespace

void wireRecordCommands(TForm1& form, CommForm& comm) {
  CommForm* c = &comm;
  for (const RecordButton& b : kRecordButtons)
    form.fields().whenMade(QString::fromLatin1(b.name), [c, run = b.action](QWidget* w) {
      if (auto* button = qobject_cast<QAbstractButton*>(w))
        QObject::connect(button, &QAbstractButton::clicked, button, [c, run] { run(*c); });
    });
}

}  // namespace gx::ui

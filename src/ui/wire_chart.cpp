// The history page's chart button. The chart lives in a library of its own,
// loaded at its first showing: Qt Charts is no part of the window's start.
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLibrary>

#include "engine/commform.h"
#include "ui/tform1.h"
#include "ui/wiring.h"

namespace gx::ui {

namespace {

using ChartFactory = QDialog* (*)(const FieldAccess& fields, const Captions& captions, QWidget* parent);
constexpr char kChartLibrary[] = "gx90chart";
constexpr char kChartFactory[] = "gx90_make_history_chart";

// The chart library's factory: from GX90_CHART_LIBRARY when set (tests), else
// beside the program, else in the package's private library folder.
ChartFactory chartFactory(QString* why) {
  static ChartFactory factory = nullptr;
  if (factory) return factory;
  QStringList places;
  if (const QString given = qEnvironmentVariable("GX90_CHART_LIBRARY"); !given.isEmpty()) places << given;
  const QDir here(QCoreApplication::applicationDirPath());
  places << here.filePath(QString::fromLatin1(kChartLibrary))
         << here.filePath(QStringLiteral("../lib/gx90config/") + QString::fromLatin1(kChartLibrary));
  QStringList reasons;
  for (const QString& place : places) {
    QLibrary library(place);
    factory = reinterpret_cast<ChartFactory>(library.resolve(kChartFactory));
    if (factory) return factory;  // the library stays loaded for the program's life
    reasons << library.errorString();
  }
  if (why) *why = reasons.join(QStringLiteral("\n"));
  return nullptr;
}

}  // namespace

QDialog* ShowHistoryChart(TForm1& form, const Captions& captions, Dialogs* dialogs) {
  // One chart at a time: a second press brings it forward with the grid read again.
  auto* chart = form.findChild<QDialog*>(QStringLiteral("HistoryChart"), Qt::FindDirectChildrenOnly);
  if (chart) {
    QMetaObject::invokeMethod(chart, "reload");
  } else {
    QString why;
    const ChartFactory make = chartFactory(&why);
    if (!make) {
      if (dialogs)
        dialogs->errorBox(captions.pick({"无法显示历史曲线: 找不到曲线库 (gx90chart)",
                                         "The history chart cannot be shown: its library (gx90chart) is missing"}),
                          why);
      return nullptr;
    }
    chart = make(form.fields(), captions, &form);
    QObject::connect(&form, &TForm1::captionsApplied, chart,
                     [chart] { QMetaObject::invokeMethod(chart, "applyCaptions"); });
  }
  chart->show();
  chart->raise();
  chart->activateWindow();
  return chart;
}

void wireHistoryChart(TForm1& form, CommForm& comm) {
  TForm1* f = &form;
  CommForm* c = &comm;
  onClick(form, "btnHistoryChart", [f, c] { ShowHistoryChart(*f, c->captions, &c->dialogs); });
}

}  // namespace gx::ui

#include "ui/mainapp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>

#include "app/instances.h"
#include "base/helddialogs.h"
#include "engine/commform.h"
#include "gatelog/teampush.h"
#include "link/opencom.h"
#include "params/safewrite.h"
#include "profiles/backupprofile.h"
#include "tables/fieldlabels.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/trafficmodel.h"
#include "ui/wiring.h"

namespace gx {

TForm2& MainApp::form2() {
  if (!form2_) form2_ = std::make_unique<TForm2>(*comm_);
  return *form2_;
}

MainApp::MainApp(const Platform& p) {
  // The window's texts are Latin and Chinese, which need no shaping; laying
  // them out without it is markedly quicker (the first page measures and
  // paints some hundred texts before it shows). Hinted fully, as the
  // installers' Windows hints it: crisp at a settings window's small sizes,
  // and the fonts are ready sooner than with the light automatic hinting
  // (which first surveys every glyph of each font, the Chinese one too).
  QFont font = QApplication::font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
  dialogs_ = std::make_unique<HeldDialogs>(&p.dialogs);
  form1_ = std::make_unique<TForm1>(captions_, p.languageName);
  comm_ = std::make_unique<CommForm>(form1_->fields(), *dialogs_, captions_, p.clock, p.line, !p.portsLater);
  app::CreateCommandObjects(*comm_);
  comm_->recorder = p.recorder;
  form1_->setComm(comm_.get());
  ui::wireFieldBehaviours(*form1_);
  ui::wireDeviceCommands(*form1_, *comm_);
  const params::FieldLabels& labels = ui::windowFieldLabels();
  safeWriter_ = std::make_unique<params::SafeWriter>(
      *comm_, labels, profiles::BackupProfileWriter(comm_->fields, comm_->dialogs, labels, captions_));
  ui::wireParameterCommands(*form1_, *comm_, *safeWriter_, p.prefs ? *p.prefs : runPrefs_);
  ui::wireProfileCommands(*form1_, *comm_);
  ui::wireHistoryChart(*form1_, *comm_);
  ui::wireExportCommands(*form1_, *comm_);
  ui::wireRecordCommands(*form1_, *comm_);
  ui::wireTerminalListCommands(*form1_, *comm_);
  ui::wireTerminalCommands(*form1_, *comm_);
  ui::wireFirstGenCommands(*form1_, *comm_);
  ui::wireTrafficMonitor(*form1_, *comm_);
  ui::wireGatewayLogPage(*form1_, *comm_, *safeWriter_, p.prefs ? *p.prefs : runPrefs_, p.gatewayLog);
  ui::wireSitePage(*form1_, *comm_, *dialogs_);
  ui::wireQtTranslation(*form1_, captions_);
  ui::wireKeyboard(*form1_, *comm_);
  if (p.prefs) comm_->UsePrefs(p.prefs);
  teamPush_ = p.teamPush;
  if (p.teamPush) {
    p.teamPush->busy = [this] { return comm_->AnyAwaiting() || safeWriter_->running(); };
    // The word of the last file saved or loaded has the same pane: a failing push is said there once.
    p.teamPush->tell = [this](const QString& word) { form1_->fields().setText(QStringLiteral("rzstspn3"), word); };
    p.teamPush->start();
  }
}

MainApp::~MainApp() {
  // The pushes may outlive the window: they no longer ask it or tell it anything.
  if (teamPush_) {
    teamPush_->busy = nullptr;
    teamPush_->tell = nullptr;
  }
  // The window's handlers and the traffic table reach the engine; detach
  // before either goes.
  form1_->setComm(nullptr);
  for (ui::TrafficModel* m : form1_->findChildren<ui::TrafficModel*>()) m->detach();
}

QString systemLanguageName() {
  // Like the Windows locale query: the language in English, with the
  // territory in brackets, at most 20 characters.
  const QLocale loc = QLocale::system();
  QString name = QLocale::languageToString(loc.language());
  if (loc.language() == QLocale::Chinese) {
    name = QStringLiteral("Chinese (%1, %2)")
               .arg(loc.script() == QLocale::TraditionalChineseScript ? QStringLiteral("Traditional")
                                                                      : QStringLiteral("Simplified"),
                    QLocale::territoryToString(loc.territory()));
  } else if (loc.territory() != QLocale::AnyTerritory) {
    name += QStringLiteral(" (") + QLocale::territoryToString(loc.territory()) + QLatin1Char(')');
  }
  return name.left(20);
}

}  // namespace gx

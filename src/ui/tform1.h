#pragma once
// The main window: toolbar, navigation, pages and status bar, built from the
// control tables.
#include <QMainWindow>
#include <functional>
#include <vector>

#include "base/captionset.h"
#include "ui/widgetfields.h"

class QTabWidget;

namespace gx {
namespace ui {
struct ControlDef;
}

class CommForm;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // The size the window opens at, and the least it keeps everything on the main path whole at.
  static constexpr QSize kDefaultSize{1240, 760};
  static constexpr QSize kSmallestSize{1024, 700};

  // languageName: the English name of the system language, as the start-up sees it.
  TForm1(Captions& captions, const QString& languageName, QWidget* parent = nullptr);
  ~TForm1() override;

  // The communication form comes after the window; until then the port reads closed.
  void setComm(CommForm* comm) { comm_ = comm; }

  WidgetFields& fields() { return fields_; }
  [[nodiscard]] QTabWidget* pageControl() const { return pages_; }
  [[nodiscard]] bool chineseCaptions() const { return chinese_captions; }

  // Makes the pages not made yet, one per turn of the event loop, so that no
  // page waits to be made when it is first shown; called once the window has
  // been painted, off the path to its first paint. step, if given, hears each page and how long its making took;
  // done, when every page is made.
  void MakePagesInTurn(std::function<void(const QString& page, qint64 ns)> step = {}, std::function<void()> done = {});
  // Shows the page of that name; false when the window has none.
  bool ShowPage(const QString& page);
  void RefreshTitleAndStatus();
  // Centred on the screen's free area, made smaller to fit it down to the
  // smallest size; a screen smaller still gets the window's top left corner.
  void PlaceCentred();
  void ApplyChineseCaptions() { ApplyCaptions(Lang::Chinese); }
  void ApplyEnglishCaptions() { ApplyCaptions(Lang::English); }
  // The close button of the active tab.
  void CloseActiveTab();
  // The name of the active page, empty when no visible page is active.
  [[nodiscard]] QString activePage() const;

  // Handlers.
  void btn44Click();
  void btn51Click();
  void Button2Click();

 signals:
  // After every caption pass, for windows of our own that follow the language.
  void captionsApplied();

 private:
  void build();
  void buildToolbar();
  void buildNavigation(QWidget* host);
  void buildPages();
  void makePage(int index);
  // A tab shown for the first time gets its close button.
  void giveCloseButton(int index);
  void buildStatusBar();
  void ApplyCaptions(Lang lang);
  void applyCaption(const ui::ControlDef& d, QWidget* w, Lang lang);
  void ShowEditStartCaption();
  void connectHandlers();
  [[nodiscard]] bool portOpen() const;

  Captions& captions_;
  WidgetFields fields_;
  QTabWidget* pages_ = nullptr;
  CommForm* comm_ = nullptr;
  bool chinese_captions = false;
  std::vector<std::vector<const ui::ControlDef*>> pageRows_;  // each page's rows, in table order
  std::vector<bool> pageMade_;
  bool captionsApplied_ = false;
};

}  // namespace gx

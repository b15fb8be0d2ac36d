#pragma once
// The program as a whole, built in start-up order: the main window first,
// then the communication form with its command objects. The shipped
// program, the scenario driver and the tests build it the same way and
// differ only in the clock, the dialogs and the serial line they hand in.
#include <QString>
#include <functional>
#include <memory>

#include "base/captionset.h"
#include "base/userprefs.h"

namespace gx {

class Clock;
class Dialogs;
class SerialLine;
class CommForm;
class TForm1;
class TForm2;
class UserPrefs;
class OperationRecorder;
class HeldDialogs;
namespace params {
class SafeWriter;
}
namespace gatelog {
class GatewayLog;
class TeamPush;
}  // namespace gatelog

class MainApp {
 public:
  struct Platform {
    Clock& clock;
    Dialogs& dialogs;
    SerialLine& line;
    QString languageName;                   // English name of the system language
    UserPrefs* prefs = nullptr;             // where choices are remembered between runs; none: only for this run
    OperationRecorder* recorder = nullptr;  // the gateway log; none: off
    // The log the Gateway Log page reads, asked for when the page comes
    // forward (the first call may open it); none, or null: the page says the log is off.
    std::function<gatelog::GatewayLog*()> gatewayLog = nullptr;
    // The station's pushes to its team server, after the operations the recorder keeps; none: no team server.
    // The window holds them back while it talks to a gateway and says in the status bar when they fail.
    gatelog::TeamPush* teamPush = nullptr;
    // The system's ports are listed once the window is on screen, handed in
    // through CommForm::ShowListedPorts; until then the port box shows the
    // last port used (or its design text).
    bool portsLater = false;
  };
  explicit MainApp(const Platform& platform);
  ~MainApp();

  TForm1& form1() { return *form1_; }
  // The hidden communication form, made when first asked for: nobody sees it.
  TForm2& form2();
  CommForm& comm() { return *comm_; }
  Captions& captions() { return captions_; }
  // Button7's sequence; its backup folder may be pointed elsewhere (scenarios).
  params::SafeWriter& safeWriter() { return *safeWriter_; }

 private:
  Captions captions_;
  std::unique_ptr<HeldDialogs> dialogs_;  // the platform's, held back while a site job runs
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<CommForm> comm_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<params::SafeWriter> safeWriter_;
  MemoryPrefs runPrefs_;  // when the platform remembers nothing
  gatelog::TeamPush* teamPush_ = nullptr;
};

// English name of the system's default language ("Chinese (Simplified, China)").
[[nodiscard]] QString systemLanguageName();

}  // namespace gx

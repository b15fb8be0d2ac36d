#pragma once
// The communication form's working half: the port, the receive assembler,
// the logs, the timers tmr1 ... tmr6 and the registry of command objects,
// which the program's assembly fills in a fixed order. The hidden TForm2
// widget only shows it.
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "base/captionset.h"
#include "base/clock.h"
#include "base/memolog.h"
#include "engine/commandregistry.h"
#include "engine/monitorlists.h"
#include "engine/operationrecorder.h"
#include "engine/showinf.h"
#include "link/traffic.h"

namespace gx {

class FieldAccess;
class Dialogs;
class SerialLine;
class topencom;
class trecclass;
class PortView;
class tsimcmd;
class ttimerrequire;
class UserPrefs;

// The transaction buttons, in the order LockUi and UnlockUi walk them.
[[nodiscard]] const std::array<const char*, 40>& transactionButtons();

class CommForm {
 public:
  // listPorts: the system's ports are listed now; otherwise they come later through ShowListedPorts.
  CommForm(FieldAccess& fields, Dialogs& dialogs, Captions& captions, Clock& clock, SerialLine& line,
           bool listPorts = true);
  ~CommForm();
  CommForm(const CommForm&) = delete;
  CommForm& operator=(const CommForm&) = delete;

  FieldAccess& fields;
  Dialogs& dialogs;
  Captions& captions;
  Clock& clock;

  // TForm2's own controls.
  MemoLog mmo1;  // send log
  MemoLog mmo2;  // receive log
  MemoLog mmo3;  // current response
  MemoLog mmo4;  // raw text log
  QString edt2 = QStringLiteral("0");
  QString lbl1;
  std::function<void()> labelsChanged;  // edt2 or lbl1 changed

  // Timers. tmr_debugdata_process belongs to the main window; it lives here
  // so that every timer runs on the same clock.
  std::unique_ptr<Timer> tmr1, tmr2, tmr3, tmr4, tmr5, tmr6, tmr_debugdata_process;
  uint8_t counterA = 0, counterB = 0, counterC = 0;

  // The port object and the receive assembler come first; they report,
  // and the engine shows what they report.
  std::unique_ptr<topencom> opencom;
  std::unique_ptr<trecclass> recclass;
  tshowinf showinf;
  // Every frame and text line sent and received, for the traffic monitor.
  TrafficLog traffic;

  // Objects of tests, offered responses and time-out ticks after the shipped ones.
  std::array<ttimerrequire*, 2> testObjects{};

  // The command objects by slot.
  [[nodiscard]] CommandRegistry& commands() { return commands_; }
  template <Slot S>
  [[nodiscard]] SlotClassT<S>* command() const {
    return commands_.get<S>();
  }

  // The gateway log, handed in by the program; null: off, nothing asked or recorded.
  OperationRecorder* recorder = nullptr;
  // With the log on and the port open, asks the gateway who it is (one
  // device-information frame, the window locked meanwhile), then runs go
  // after the answer's handler has returned; otherwise runs go at once with
  // no identity, and nothing is sent.
  void IdentifyThen(std::function<void(const GatewayIdentity&)> go);
  // Hands a report to the log and shows, once per new word, that it could
  // not go where it should.
  void Record(const OperationReport& report);
  // The port the window names (cbb114).
  [[nodiscard]] QString portName() const;

  // btn44: opens or closes the port named in cbb114.
  void TogglePort();
  // The port drop-down opens: the system's ports are listed again.
  void RescanPorts();
  // The system's ports, listed after the window was shown.
  void ShowListedPorts(const QStringList& ports);
  // Remember the last port opened there, and offer it first.
  void UsePrefs(UserPrefs* prefs);

  void LockUi();
  void UnlockUi();
  // History pacing (tmr4, counter A) and the read-all watchdog (tmr6, counter B).
  void SetHistoryPacing(bool on, tsimcmd* reader = nullptr);
  void SetReadAllWatchdog(bool on);
  void setEdt2(const QString& v);
  void setLbl1(const QString& v);

  // Some command object waits for its answer.
  [[nodiscard]] bool AnyAwaiting() const;
  // Something that was no answer to the waiting command stopped the
  // response time-out (a '#' that began no frame, a traffic line the debug
  // monitor took): it runs on to the end of the period it had.
  void ResumeResponseTimeout();
  // Offers a complete response to the command objects in dispatch order.
  void OfferToAll(const uint8_t* bytes, int length);
  // A read was stopped with its request on the wire: the answer to it, when
  // it comes within the response time-out, belongs to nobody and is dropped,
  // so it cannot stand in for the answer of whatever is started next.
  void ForgetAnswerTo(uint8_t command, uint32_t address);
  // The port is gone: every exchange on it ends where it is, the window is
  // released; returns what each says the user keeps, one line each.
  QString EndTransfersOnPortLoss();

 private:
  void tmr1Timer();
  void tmr5Timer();
  void onBytes(const QByteArray& bytes);

  MonitorLists monitor_;
  std::unique_ptr<PortView> portView_;
  CommandRegistry commands_;
  tsimcmd* pacingReader_ = nullptr;
  std::function<int()> responseTimeLeft_;  // of the period the last stop of tmr1 cut short
  QString shownLogWarning_;
  struct Forgotten {
    uint8_t command = 0;
    uint32_t address = 0;
    qint64 untilMs = -1;  // none when negative
  } forgotten_;
};

}  // namespace gx

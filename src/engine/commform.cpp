#include "engine/commform.h"

#include <QStringList>
#include <algorithm>

#include "base/fields.h"
#include "engine/commands.h"
#include "engine/identity.h"
#include "engine/portview.h"
#include "link/opencom.h"
#include "link/recclass.h"
#include "link/serialline.h"

namespace gx {

const std::array<const char*, 40>& transactionButtons() {
  static const std::array<const char*, 40> names{
      "btn44",   "btn51",     "Button9",   "Button7",   "Button6",   "Button5", "Button3",   "Button2",
      "Button4", "RzButton2", "RzButton1", "RzButton4", "btn48",     "btn1",    "btn2",      "btn5",
      "btn6",    "btn14",     "btn28",     "btn29",     "btn11",     "btn12",   "RzButton8", "btn15",
      "btn16",   "btn20",     "btn19",     "RzButton5", "RzButton6", "btn10",   "btn9",      "btn17",
      "btn7",    "btn32",     "btn8",      "btn232",    "btn18",     "btn31",   "btn24",     "btnSafeWrite"};
  return names;
}

namespace {

// The response time-out, knowing when its period ends. The assembler stops
// it at every '#'; when that '#' began no frame (a cut answer, a "#DBUGS"
// record of the debug monitor) the wait resumes with what was left, so a
// steady stream of such records cannot keep a command waiting for ever.
class DeadlineTimer final : public Timer {
 public:
  DeadlineTimer(std::unique_ptr<Timer> inner, Clock& clock) : inner_(std::move(inner)), clock_(clock) {
    inner_->onTick = [this] {
      startedMs_ = nowMs();
      if (onTick) onTick();
    };
  }
  void setEnabled(bool on) override {
    if (on && !inner_->enabled()) startedMs_ = nowMs();
    if (!on && inner_->enabled()) deadlineAtStopMs_ = startedMs_ + inner_->interval();
    inner_->setEnabled(on);
  }
  [[nodiscard]] bool enabled() const override { return inner_->enabled(); }
  void setInterval(int ms) override {
    if (ms != inner_->interval()) startedMs_ = nowMs();
    inner_->setInterval(ms);
  }
  [[nodiscard]] int interval() const override { return inner_->interval(); }
  void restart() override {
    startedMs_ = nowMs();
    inner_->restart();
  }
  // What was left of the period the last stop cut short (0: it is over by now).
  [[nodiscard]] int leftOfStoppedPeriod() const { return int(qMax<qint64>(0, deadlineAtStopMs_ - nowMs())); }

 private:
  [[nodiscard]] qint64 nowMs() const { return clock_.nowMs(); }
  std::unique_ptr<Timer> inner_;
  Clock& clock_;
  qint64 startedMs_ = 0;
  qint64 deadlineAtStopMs_ = 0;
};

}  // namespace

CommForm::CommForm(FieldAccess& f, Dialogs& d, Captions& c, Clock& clk, SerialLine& line, bool listPorts)
    : fields(f), dialogs(d), captions(c), clock(clk), showinf(f), traffic(clk), monitor_(f, clk) {
  auto responseTimeout = std::make_unique<DeadlineTimer>(clock.createTimer(2000, false), clock);
  DeadlineTimer* deadline = responseTimeout.get();
  responseTimeLeft_ = [deadline] { return deadline->leftOfStoppedPeriod(); };
  tmr1 = std::move(responseTimeout);
  tmr2 = clock.createTimer(800, false);
  tmr3 = clock.createTimer(2000, false);
  tmr4 = clock.createTimer(1200, false);
  tmr5 = clock.createTimer(1000, true);
  tmr6 = clock.createTimer(1200, false);
  tmr_debugdata_process = clock.createTimer(1000, false);

  // Creation order: the port object first, then the receive assembler; the
  // command objects follow when the program's assembly registers them.
  opencom = std::make_unique<topencom>(line);
  portView_ = std::make_unique<PortView>(*opencom, fields, dialogs, captions, [this](const QString& v) { setEdt2(v); });
  recclass = std::make_unique<trecclass>(trecclass::Deps{
      *tmr2, *tmr1, *tmr_debugdata_process, mmo2, mmo3, mmo4, [this](const uint8_t* b, int n) { OfferToAll(b, n); },
      // A '#' stopped the time-out and the frame never completed: without
      // this the waiting command would wait for ever.
      [this] { ResumeResponseTimeout(); }, [this](const QString& text) { monitor_.ShowFlushedText(text); },
      [this](int channel, const QString& payload) { monitor_.ShowDebugRecord(channel, payload); }});

  opencom->setTap(&traffic);
  recclass->setTap(&traffic);

  tmr1->onTick = [this] { tmr1Timer(); };
  tmr2->onTick = [this] { recclass->FlushTimerTick(); };
  tmr3->onTick = [this] { tmr3->setEnabled(false); };
  tmr4->onTick = [this] { ++counterA; };
  tmr5->onTick = [this] { tmr5Timer(); };
  tmr6->onTick = [this] { ++counterB; };
  tmr_debugdata_process->onTick = [this] { recclass->ShortResponseTimerTick(); };
  line.onBytes = [this](const QByteArray& bytes) { onBytes(bytes); };

  portView_->endTransfers = [this] { return EndTransfersOnPortLoss(); };
  if (listPorts) portView_->ListPorts();
}

CommForm::~CommForm() = default;

void CommForm::onBytes(const QByteArray& bytes) {
  for (char b : bytes) recclass->AddByte(uint8_t(b));
}

void CommForm::ForgetAnswerTo(uint8_t command, uint32_t address) {
  forgotten_ = {command, address, clock.nowMs() + 2000};
}

void CommForm::OfferToAll(const uint8_t* bytes, int length) {
  if (forgotten_.untilMs >= 0) {
    const bool due = clock.nowMs() <= forgotten_.untilMs;
    const bool isIt = length > 8 && bytes[0] == kFrameStart && bytes[1] == forgotten_.command &&
                      frameAddress(bytes) == forgotten_.address;
    if (!due || isIt) forgotten_.untilMs = -1;
    if (due && isIt) {
      ResumeResponseTimeout();
      return;
    }
  }
  for (Slot s : kDispatchOrder)
    if (tforcerespond* o = commands_.responder(s)) o->OfferResponse(bytes, length);
  for (ttimerrequire* o : testObjects)
    if (o) o->OfferResponse(bytes, length);
}

QString CommForm::EndTransfersOnPortLoss() {
  QStringList kept;
  for (Slot s : kDispatchOrder)
    if (tforcerespond* o = commands_.responder(s))
      if (const QString said = o->EndOnPortLoss(); !said.isEmpty()) kept << said;
  if (kept.isEmpty()) return {};
  SetHistoryPacing(false);
  SetReadAllWatchdog(false);
  UnlockUi();
  return kept.join(QLatin1Char('\n'));
}

void CommForm::ResumeResponseTimeout() {
  // The rest of the period, not a fresh one: a steady stream of such input
  // cannot keep a command waiting for ever.
  if (!AnyAwaiting() || tmr1->enabled()) return;
  tmr1->setInterval(qMax(1, responseTimeLeft_()));
  tmr1->setEnabled(true);
}

bool CommForm::AnyAwaiting() const {
  auto waits = [](const ttimerrequire* o) { return o && o->awaiting(); };
  return std::any_of(kTimeoutOrder.begin(), kTimeoutOrder.end(), [&](Slot s) { return waits(commands_.waiter(s)); }) ||
         std::any_of(testObjects.begin(), testObjects.end(), waits);
}

void CommForm::tmr1Timer() {
  for (Slot s : kTimeoutOrder)
    if (ttimerrequire* o = commands_.waiter(s)) o->TimeoutTick();
  for (ttimerrequire* o : testObjects)
    if (o) o->TimeoutTick();
  // Each TimeoutTick stops the shared timer, also after an earlier one on
  // this tick resent its request and armed it: whoever waits again needs it.
  if (AnyAwaiting()) tmr1->setEnabled(true);
}

void CommForm::TogglePort() { portView_->TogglePort(); }

void CommForm::IdentifyThen(std::function<void(const GatewayIdentity&)> go) {
  tidentity* ask = commands_.get<Slot::identity>();
  if (!recorder || !ask || !opencom->isOpen()) {
    go({});
    return;
  }
  LockUi();
  ask->Ask([this, go = std::move(go)](const GatewayIdentity& id) {
    // The answer is still being offered to the other objects: the operation starts after.
    clock.callLater(0, [this, go, id] {
      UnlockUi();
      go(id);
    });
  });
}

void CommForm::Record(const OperationReport& report) {
  if (!recorder) return;
  recorder->record(report);
  const QString warning = recorder->warning();
  if (!warning.isEmpty() && warning != shownLogWarning_) dialogs.messageDialog(warning);
  shownLogWarning_ = warning;
}

QString CommForm::portName() const { return fields.text(QStringLiteral("cbb114")); }

void CommForm::RescanPorts() { portView_->RescanPorts(); }

void CommForm::ShowListedPorts(const QStringList& ports) { portView_->ShowListedPorts(ports); }

void CommForm::UsePrefs(UserPrefs* prefs) { portView_->UsePrefs(prefs); }

void CommForm::tmr5Timer() {
  ++counterC;
  fields.setText(QStringLiteral("lbl15"), QString::number(counterC));
  fields.setText(QStringLiteral("Label17"), QString::number(counterA));
  fields.setText(QStringLiteral("Label18"), QString::number(counterB));
  if (counterA > 2) {
    counterA = 0;
    if (pacingReader_) pacingReader_->Execute();
  }
  if (counterB > 1) {
    counterB = 0;
    if (ttimerrequire* watched = commands_.waiter(Slot::singleregisterKx2))
      watched->OnTimeout();  // the read-all watchdog
  }
}

namespace {
// The alarm page's read, clear and export buttons follow the lock like the
// history page's, so no read starts under a running one.
constexpr std::array<const char*, 3> kAlarmPageButtons{"btn38", "btn39", "btn42"};
// The terminal pages' transfer buttons likewise: a terminal read, write or
// read-all never starts under another exchange. The read-all's Stop stays free.
constexpr std::array<const char*, 6> kTerminalPageButtons{"RzButton11", "RzButton12", "RzButton16",
                                                          "RzButton17", "RzButton20", "RzButton21"};
}  // namespace

void CommForm::LockUi() {
  fields.transferRunning(true, clock);
  for (const char* name : transactionButtons()) fields.setEnabled(QString::fromLatin1(name), false);
  for (const char* name : kAlarmPageButtons) fields.setEnabled(QString::fromLatin1(name), false);
  for (const char* name : kTerminalPageButtons) fields.setEnabled(QString::fromLatin1(name), false);
}

void CommForm::UnlockUi() {
  for (const char* name : transactionButtons()) fields.setEnabled(QString::fromLatin1(name), true);
  for (const char* name : kAlarmPageButtons) fields.setEnabled(QString::fromLatin1(name), true);
  for (const char* name : kTerminalPageButtons) fields.setEnabled(QString::fromLatin1(name), true);
  fields.transferRunning(false, clock);
}

void CommForm::SetHistoryPacing(bool on, tsimcmd* reader) {
  if (reader) pacingReader_ = reader;
  tmr4->setEnabled(on);
  tmr4->setInterval(1200);
  counterA = 0;
}

void CommForm::SetReadAllWatchdog(bool on) {
  tmr6->setEnabled(on);
  tmr6->setInterval(1200);
  counterB = 0;
}

void CommForm::setEdt2(const QString& v) {
  edt2 = v;
  if (labelsChanged) labelsChanged();
}

void CommForm::setLbl1(const QString& v) {
  lbl1 = v;
  if (labelsChanged) labelsChanged();
}

}  // namespace gx

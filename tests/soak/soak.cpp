// Long runs of every transfer against the simulator while it misbehaves at
// random (seeded): after each transfer the program must have come back (no
// hang on virtual time, buttons released), said what happened, and moved
// exactly the right bytes when it reported success, or left what it must not
// touch when it did not. Memory must stay flat over the run.
//
//   gx90soak [--seed N] [--transfers M] [--verbose]
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "base/virtualclock.h"
#include "engine/commandregistry.h"
#include "engine/commands.h"
#include "engine/commform.h"
#include "engine/debugcmd.h"
#include "params/safewrite.h"
#include "sim/gateway.h"
#include "sim/simline.h"
#include "support/memoryfields.h"
#include "terminals/singleregister.h"
#include "ui/mainapp.h"
#include "ui/tform1.h"
#include "ui/widgetfields.h"

using namespace gx;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the window shows that a transfer may change: every named input
// control and every grid cell, as text.
struct Snapshot {
  std::vector<std::pair<const QWidget*, int>> where;  // the control, and the grid cell or -1
  std::vector<QString> values;
  void add(const QWidget* w, int cell, const QString& v) {
    where.emplace_back(w, cell);
    values.push_back(v);
  }
};

// Status and progress displays change with every exchange, whatever its outcome.
bool isStatusDisplay(const QString& name) {
  static const QStringList names{QStringLiteral("rzstspn1"),  QStringLiteral("rzstspn2"), QStringLiteral("rzstspn3"),
                                 QStringLiteral("rzmrqsts1"), QStringLiteral("pb1"),      QStringLiteral("edt2")};
  return names.contains(name);
}

// A KX terminal's record in the gateway: two 256-byte blocks.
constexpr int kTerminalRecordBytes = 0x200;

enum class Kind {
  ParamRead,
  ParamWrite,
  Password,
  DeviceInfo,
  TerminalRead,
  TerminalWrite,
  HistoryRead,
  AlarmRead,
  LiveReadings,
  ClockRead,
  RelaySwitch,
  ReadAllTerminals,
  ReadAllStopped,  // the read of all terminals, stopped part way
  ClockSet,
  FactoryReset,
  Reboot,
  PasswordChange,
  RegisterRead,  // a first-generation terminal's register record
  RegisterWrite,
  DebugOn,  // one pair of the debug monitor
  DebugOff
};

struct TransferDef {
  Kind kind;
  const char* name;
  const char* button;
  int budgetMs;       // the transfer must be over within this much virtual time
  const char* scope;  // the page whose contents the transfer may change ("" none)
  int weight = 6;     // how often it is picked, relative to the others
};

const TransferDef kTransfers[] = {
    {Kind::ParamRead, "parameter read", "Button9", 20000, "*params"},
    {Kind::ParamWrite, "parameter write", "Button7", 20000, "*params"},
    {Kind::Password, "password", "btn51", 10000, ""},
    {Kind::DeviceInfo, "device info", "btn48", 10000, "RzEdit11,RzEdit12,RzEdit13,RzEdit14"},
    {Kind::TerminalRead, "terminal read", "RzButton12", 20000, "page:tableView_slave2"},
    {Kind::TerminalWrite, "terminal write", "RzButton11", 20000, "page:tableView_slave2"},
    {Kind::LiveReadings, "live readings", "btn4", 10000, "RzEdit1,RzEdit3,RzEdit5,RzEdit6,RzEdit7,RzEdit9"},
    {Kind::ClockRead, "clock read", "RzButton2", 10000, ""},
    {Kind::RelaySwitch, "relay switch", "btn1", 10000, ""},  // one of the four switches, at random
    // A record read is some 250 exchanges: picked less often, so a run of
    // many transfers stays quick.
    {Kind::HistoryRead, "history read", "btn32", 600000, "grid:cxgrdtb_HistryRecord", 1},
    {Kind::AlarmRead, "alarm read", "btn38", 600000, "grid:cxgrdtb_AlarmRecord", 1},
    {Kind::ReadAllTerminals, "terminal read-all", "RzButton17", 600000, "grid:testview_congji2", 1},
    {Kind::ReadAllStopped, "terminal read-all stopped", "RzButton17", 20000, "", 1},
    {Kind::ClockSet, "clock set", "RzButton4", 10000, "RzDateTimeEdit1,RzDateTimeEdit2"},
    {Kind::FactoryReset, "factory reset", "Button3", 10000, "", 1},
    {Kind::Reboot, "reboot", "Button4", 10000, "", 1},
    {Kind::PasswordChange, "password change", "RzButton1", 10000, "", 2},
    {Kind::RegisterRead, "register read", "btn20", 30000, "", 3},
    {Kind::RegisterWrite, "register write", "btn19", 30000, "", 3},
    // The switches do not wait for the echo; "on" stays on for the transfers
    // that follow until an "off": the guarded ones must refuse meanwhile.
    {Kind::DebugOn, "debug on", "", 10000, "", 1},
    {Kind::DebugOff, "debug off", "", 10000, "", 6},
};

// The on and off switches of each debug pair, by its mode bits.
struct DebugPair {
  uint8_t bits;
  const char* on;
  const char* off;
};
constexpr DebugPair kDebugPairs[] = {{tdebugcmd::kGprs, "btn28", "btn29"},
                                     {tdebugcmd::kEthernet, "btn11", "btn12"},
                                     {tdebugcmd::kRs232, "btn15", "btn16"}};

class Soak {
 public:
  Soak(uint64_t seed, bool verbose) : rng_(seed), verbose_(verbose) {
    // The device's clock runs on the same virtual time as the program's.
    gw_.now = [this] { return clock_.now(); };
    line_ = std::make_unique<sim::SimLine>(clock_, &gw_);
    app_ = std::make_unique<MainApp>(
        MainApp::Platform{clock_, dialogs_, *line_, QStringLiteral("English (United States)")});
    // The parameter write keeps its backups, but not beside the test program.
    app_->safeWriter().folders = AppFolders{backups_.path(), backups_.path()};
  }

  bool run(int transfers) {
    const long startKb = residentKb();
    std::printf("resident at start: %ld kB\n", startKb);
    if (!openPort()) return fail(QStringLiteral("the port does not open"));
    long warmKb = 0;
    std::vector<long> samples;  // every 100 transfers after the warm-up
    QElapsedTimer wall;
    wall.start();
    // Caches and the record grids fill during the first quarter of the run.
    const int warmUp = transfers / 4;
    // A long stretch with every debug channel on, its traffic flowing, in
    // the part of the run whose memory is compared.
    stretchFrom_ = transfers * 5 / 8;
    stretchTo_ = stretchFrom_ + transfers / 16;
    for (int i = 0; i < transfers; ++i) {
      if (i == warmUp) warmKb = residentKb();
      if (i == stretchFrom_ || i == stretchTo_) switchAllDebug(i == stretchFrom_);
      if (i >= warmUp && (i - warmUp) % 100 == 0) samples.push_back(residentKb());
      if (!oneTransfer(i)) return false;
      if ((i + 1) % 1000 == 0)
        std::printf("after %d transfers: %lld ms, resident %ld kB\n", i + 1, qint64(wall.elapsed()), residentKb());
    }
    if (qEnvironmentVariableIsSet("GX90SOAK_DUMP")) {
      for (QWidget* w : app_->form1().findChildren<QWidget*>()) {
        int n = -1;
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) n = e->document()->characterCount();
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) n = v->model()->rowCount();
        if (auto* c = qobject_cast<QComboBox*>(w)) n = c->count();
        if (n > 50) std::printf("dump %s %s %d\n", w->metaObject()->className(), qPrintable(w->objectName()), n);
      }
    }
    const long endKb = residentKb();
    // The allocator's resident size wanders up and down; what a leak shows is
    // a floor that keeps rising. Compare the lowest reading of the first and
    // the last quarter of the run.
    double perTransfer = 0.0;
    const size_t quarter = samples.size() / 4;
    if (quarter > 0) {
      const long first = *std::min_element(samples.begin(), samples.begin() + qsizetype(quarter));
      const long last = *std::min_element(samples.end() - qsizetype(quarter), samples.end());
      perTransfer = double(last - first) * 1024.0 / double((samples.size() - quarter) * 100);
    }
    std::printf("resident at end: %ld kB (after warm-up %ld kB), growth %.1f bytes/transfer\n", endKb, warmKb,
                perTransfer);
    std::printf("outcomes:");
    for (const auto& [name, n] : outcomes_) std::printf(" [%s]=%d", qPrintable(name), n);
    std::printf("\n");
    // A long session must not keep what it no longer needs.
    // Slack for that wandering (about a megabyte either way), then 64 bytes a
    // transfer: a short run catches a gross leak, a long sweep a slow one.
    const double span = quarter > 0 ? double((samples.size() - quarter) * 100) : 0.0;
    // Under AddressSanitizer freed memory waits in its quarantine, so the
    // resident size rises by design; its leak check stands in for this one there.
    if (!kAddressSanitizer && quarter >= 2 && perTransfer * span > 2.0 * 1024 * 1024 + 64.0 * span)
      return fail(QStringLiteral("memory grows with every transfer"));
    return true;
  }

 private:
  WidgetFields& fields() { return app_->form1().fields(); }
  QWidget* widget(const char* name) { return fields().find(QString::fromLatin1(name)); }
  void click(const char* name) {
    auto* b = qobject_cast<QAbstractButton*>(widget(name));
    if (b) b->click();
  }
  void pump(int ms) {
    clock_.advanceMs(ms);
    QCoreApplication::processEvents();
  }
  bool busy() {
    for (const char* n : transactionButtons())
      if (!fields().isEnabled(QString::fromLatin1(n))) return true;
    // Commands that keep no button down still wait for their answer.
    for (Slot slot : kDispatchOrder) {
      if (slot == Slot::debugcmd) continue;
      if (tforcerespond* r = app_->comm().commands().responder(slot); r && r->awaiting()) return true;
    }
    return false;
  }
  // What keeps the program busy, for a failure's report.
  QString busyWith() {
    QStringList what;
    for (const char* n : transactionButtons())
      if (!fields().isEnabled(QString::fromLatin1(n))) what << QStringLiteral("%1 locked").arg(QLatin1String(n));
    for (Slot slot : kDispatchOrder)
      if (tforcerespond* r = app_->comm().commands().responder(slot); r && r->awaiting())
        what << QStringLiteral("slot %1 awaiting").arg(int(slot));
    what << QStringLiteral("time-out %1 (%2 ms)")
                .arg(app_->comm().tmr1->enabled() ? QStringLiteral("running") : QStringLiteral("stopped"))
                .arg(app_->comm().tmr1->interval());
    return what.join(QLatin1String(", "));
  }
  bool openPort() {
    if (line_->isOpen()) return true;
    click("btn44");
    pump(0);
    dialogs_.shown.clear();
    return line_->isOpen();
  }

  // The controls below `scope` (a page name, a list of names, "page:NAME"
  // for the page holding NAME, or "*params" for every page but the terminal,
  // record and device pages) whose contents a snapshot takes.
  const std::vector<QWidget*>& controls(const QString& scope) {
    auto [it, fresh] = controls_.try_emplace(scope);
    if (!fresh) return it->second;
    QList<QWidget*> roots;
    QTabWidget* pages = app_->form1().pageControl();
    if (scope == QLatin1String("*params")) {
      // Not the pages the other transfers fill.
      const char* others[] = {"tableView_slave2", "RzEdit11", "cxgrdtb_HistryRecord", "cbb117", "testview_congji2"};
      for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        bool other = false;
        for (const char* o : others)
          if (QWidget* w = fields().find(QString::fromLatin1(o)); w && page->isAncestorOf(w)) other = true;
        if (!other) roots << page;
      }
    } else if (scope.startsWith(QLatin1String("page:"))) {
      QWidget* inner = fields().find(scope.mid(5));
      for (int i = 0; i < pages->count(); ++i)
        if (inner && pages->widget(i)->isAncestorOf(inner)) roots << pages->widget(i);
    } else if (scope.startsWith(QLatin1String("grid:"))) {
      it->second.push_back(fields().find(scope.mid(5)));
      return it->second;
    } else if (!scope.isEmpty()) {
      for (const QString& name : scope.split(QLatin1Char(','))) roots << fields().find(name);
    }
    for (QWidget* root : roots) {
      if (!root) continue;
      QList<QWidget*> all = root->findChildren<QWidget*>();
      all.prepend(root);
      for (QWidget* w : all) {
        const QString name = w->objectName();
        if (name.isEmpty() || isStatusDisplay(name) || name.startsWith(QLatin1String("qt_"))) continue;
        if (qobject_cast<QListView*>(w)) continue;  // traffic logs
        // The live readings share the parameter pages; their own transfer checks them.
        static const QStringList live{QStringLiteral("RzEdit1"), QStringLiteral("RzEdit3"), QStringLiteral("RzEdit5"),
                                      QStringLiteral("RzEdit6"), QStringLiteral("RzEdit7"), QStringLiteral("RzEdit9")};
        if (scope == QLatin1String("*params") && live.contains(name)) continue;
        auto* b = qobject_cast<QAbstractButton*>(w);
        if ((b && b->isCheckable()) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w))
          it->second.push_back(w);
      }
    }
    return it->second;
  }

  Snapshot snapshot(const QString& scope) {
    Snapshot s;
    for (QWidget* w : controls(scope)) {
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        s.add(w, -1, e->text());
      } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        s.add(w, -1, b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        s.add(w, -1, c->currentText());
      } else if (auto* sp = qobject_cast<QAbstractSpinBox*>(w)) {
        s.add(w, -1, sp->text());
      } else if (auto* g = qobject_cast<QAbstractItemView*>(w)) {
        const QAbstractItemModel* m = g->model();
        // The record grids only where asked for: they are large.
        if (!m || (m->rowCount() > 300 && !scope.startsWith(QLatin1String("grid:")))) continue;
        const int columns = m->columnCount();
        for (int r = 0; r < m->rowCount(); ++r)
          for (int col = 0; col < columns; ++col) s.add(w, r * columns + col, m->index(r, col).data().toString());
      }
    }
    return s;
  }

  static QString diff(const Snapshot& want, const Snapshot& got) {
    if (want.where != got.where) return QStringLiteral("the controls or grid sizes differ");
    for (size_t i = 0; i < want.values.size(); ++i) {
      if (want.values[i] == got.values[i]) continue;
      const auto [w, cell] = want.where[i];
      return QStringLiteral("%1%2: \"%3\" instead of \"%4\"")
          .arg(w->objectName(), cell < 0 ? QString() : QStringLiteral(" cell %1").arg(cell), got.values[i],
               want.values[i]);
    }
    return {};
  }

  // A random misbehaviour for the coming transfer, or none.
  QString arrangeFault(int budgetMs) {
    std::uniform_int_distribution<int> pick(0, 99);
    const int p = pick(rng_);
    if (p < 45) return QStringLiteral("none");
    if (p < 52) {
      const int at = std::uniform_int_distribution<int>(0, 150)(rng_);
      clock_.callLater(at, [this, token = unplugToken_] {
        if (token == unplugToken_) line_->unplug();
      });
      return QStringLiteral("unplug");
    }
    static const sim::Fault kFaults[] = {sim::Fault::Silence,      sim::Fault::BadCheck,   sim::Fault::WrongCommand,
                                         sim::Fault::WrongAddress, sim::Fault::SplitFrame, sim::Fault::DropBytes,
                                         sim::Fault::Duplicate,    sim::Fault::StrayAck};
    static const char* kNames[] = {"silence", "bad check", "wrong command", "wrong address",
                                   "split",   "drop",      "duplicate",     "stray ack"};
    const int f = std::uniform_int_distribution<int>(0, 7)(rng_);
    const int times = std::uniform_int_distribution<int>(1, 3)(rng_);
    gw_.injectFault(kFaults[f], times);
    Q_UNUSED(budgetMs);
    return QStringLiteral("%1 x%2").arg(QLatin1String(kNames[f])).arg(times);
  }

  tdebugcmd& debug() { return *app_->comm().command<Slot::debugcmd>(); }
  tsingleregister& registers() { return *app_->comm().command<Slot::singleregister>(); }

  void switchAllDebug(bool on) {
    for (const DebugPair& p : kDebugPairs) {
      click(on ? p.on : p.off);
      pump(200);
    }
    dialogs_.shown.clear();
  }

  // Sets up what the transfer takes from the window; returns the button to click.
  const char* prepare(const TransferDef& t) {
    switch (t.kind) {
      case Kind::TerminalRead:
      case Kind::TerminalWrite:
        if (auto* box = qobject_cast<QComboBox*>(widget("RzComboBox1")))
          box->setCurrentIndex(std::uniform_int_distribution<int>(0, 3)(rng_));
        break;
      case Kind::RegisterRead:
      case Kind::RegisterWrite:
        if (auto* box = qobject_cast<QComboBox*>(widget("cbb117")); box && box->count() > 0)
          box->setCurrentIndex(std::uniform_int_distribution<int>(0, int(box->count()) - 1)(rng_));
        break;
      case Kind::PasswordChange: {
        // Mostly the gateway's password as the current one; now and then a wrong one.
        const bool right = std::uniform_int_distribution<int>(0, 4)(rng_) > 0;
        fields().setText(QStringLiteral("RzEdit68"),
                         right ? QString::fromLatin1(gw_.password()) : QStringLiteral("0000"));
        newPassword_ = QString::number(std::uniform_int_distribution<int>(1000, 9999)(rng_));
        pageNewPassword_ = fields().text(QStringLiteral("RzEdit2"));
        fields().setText(QStringLiteral("RzEdit2"), newPassword_);
        fields().setText(QStringLiteral("edtPasswordConfirm"), newPassword_);
        break;
      }
      case Kind::FactoryReset:
      case Kind::Reboot:
        dialogs_.yes = std::uniform_int_distribution<int>(0, 9)(rng_) > 0;
        break;
      case Kind::DebugOn:
      case Kind::DebugOff: {
        const uint8_t mode = debug().mode();
        std::vector<const DebugPair*> choice;
        for (const DebugPair& p : kDebugPairs)
          if (bool(mode & p.bits) == (t.kind == Kind::DebugOff)) choice.push_back(&p);
        if (choice.empty())
          for (const DebugPair& p : kDebugPairs) choice.push_back(&p);
        debugPair_ = choice[size_t(std::uniform_int_distribution<int>(0, int(choice.size()) - 1)(rng_))];
        return t.kind == Kind::DebugOn ? debugPair_->on : debugPair_->off;
      }
      default:
        break;
    }
    return t.button;
  }

  bool oneTransfer(int index) {
    std::vector<int> weights;
    for (const TransferDef& d : kTransfers) weights.push_back(d.weight);
    std::discrete_distribution<int> which(weights.begin(), weights.end());
    const TransferDef& t = kTransfers[which(rng_)];
    current_ = QStringLiteral("#%1 %2").arg(index).arg(QLatin1String(t.name));
    gw_.injectFault(sim::Fault::None);
    ++unplugToken_;
    if (!openPort()) return fail(QStringLiteral("the port does not open again"));
    // Now and then a record read is started and stopped just before the
    // transfer: nothing of the stopped read may act on what follows.
    const bool afterStop = (t.kind == Kind::ParamRead || t.kind == Kind::TerminalRead || t.kind == Kind::DeviceInfo ||
                            t.kind == Kind::ReadAllTerminals) &&
                           debug().mode() == 0 && std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
    const char* stoppedGrid = nullptr;
    Snapshot stoppedRows;
    if (afterStop) {
      const bool history = std::uniform_int_distribution<int>(0, 1)(rng_) == 0;
      stoppedGrid = history ? "grid:cxgrdtb_HistryRecord" : "grid:cxgrdtb_AlarmRecord";
      click(history ? "btn32" : "btn38");
      pump(std::uniform_int_distribution<int>(0, 30)(rng_) * 50);
      click(history ? "btn13" : "btn43");
      stoppedRows = snapshot(QLatin1String(stoppedGrid));
      current_ +=
          QStringLiteral(" after a stopped %1 read").arg(history ? QStringLiteral("history") : QStringLiteral("alarm"));
    }
    // What came late from the previous transfer is not this one's.
    dialogs_.shown.clear();
    line_->written.clear();
    gw_.clearRequests();
    fields().setText(QStringLiteral("rzstspn2"), QString());
    fields().setText(QStringLiteral("rzstspn3"), QString());

    const char* button = prepare(t);
    const bool onTerminal = t.kind == Kind::TerminalRead || t.kind == Kind::TerminalWrite;
    const int terminal = [&] {
      if (!onTerminal) return 0;
      auto* box = qobject_cast<QComboBox*>(widget("RzComboBox1"));
      return box ? box->currentIndex() : 0;
    }();
    const bool records = t.kind == Kind::HistoryRead || t.kind == Kind::AlarmRead || t.kind == Kind::ReadAllTerminals ||
                         t.kind == Kind::ReadAllStopped;
    const Snapshot before = records ? Snapshot{} : snapshot(QLatin1String(t.scope));
    QString refKey = QStringLiteral("%1/%2").arg(int(t.kind)).arg(terminal);
    const bool writes = t.kind == Kind::ParamWrite || t.kind == Kind::TerminalWrite;
    // What a write leaves in the gateway depends on the page it sends.
    if (writes) {
      size_t h = 0;
      for (const QString& v : before.values) h = h * 31 + qHash(v);
      refKey += QStringLiteral("/%1").arg(h);
    }
    QString fault = arrangeFault(t.budgetMs);
    const bool unplugged = fault == QLatin1String("unplug");
    // Now and then the gateway stops answering for good part way through a
    // long read: the read must give up soon and say so, not wait out every block.
    const bool readAll = t.kind == Kind::HistoryRead || t.kind == Kind::AlarmRead || t.kind == Kind::ReadAllTerminals;
    int silentAt = -1;
    if (readAll && !unplugged && std::uniform_int_distribution<int>(0, 2)(rng_) == 0) {
      gw_.injectFault(sim::Fault::None);
      silentAt = std::uniform_int_distribution<int>(0, 40)(rng_) * 100;
      clock_.callLater(silentAt, [this, token = unplugToken_] {
        if (token == unplugToken_) gw_.setSilent(true);
      });
      fault = QStringLiteral("falls silent at %1 ms").arg(silentAt);
    }
    current_ += QStringLiteral(" [%1]").arg(fault);

    // The relay buttons: 1 closed, 1 open, 2 closed, 2 open.
    static const char* const kRelayButtons[] = {"btn1", "btn5", "btn2", "btn6"};
    const int relayPick = std::uniform_int_distribution<int>(0, 3)(rng_);
    const uint8_t relaysBefore = gw_.relayState();
    const QByteArray passwordBefore = gw_.password();
    const QByteArray paramsBefore = gw_.read(sim::Gateway::kParamBase, int(sim::Gateway::kParamSize));
    const uint8_t debugBefore = gw_.debugMode();
    click(t.kind == Kind::RelaySwitch ? kRelayButtons[relayPick] : button);
    size_t writtenAtStop = 0;
    if (t.kind == Kind::ReadAllStopped) {
      // Stop part way, at a random moment: nothing may be requested after it.
      pump(std::uniform_int_distribution<int>(0, 40)(rng_) * 25);
      click("RzButton19");
      writtenAtStop = line_->written.size();
    }
    int elapsed = 0;
    while (busy()) {
      if (elapsed >= t.budgetMs) return fail(QStringLiteral("still busy after %1 ms: %2").arg(elapsed).arg(busyWith()));
      pump(50);
      elapsed += 50;
    }
    ++unplugToken_;  // an unplug not yet due belongs to no transfer
    gw_.injectFault(sim::Fault::None);
    const bool fellSilent = gw_.silent();
    gw_.setSilent(false);
    // Let the line fall quiet, a random while, as a user pauses between clicks;
    // longer while every debug channel is on, so its traffic piles up.
    const bool stretch = index >= stretchFrom_ && index < stretchTo_;
    // A debug switch's echo waits for a gap in the traffic: let it come
    // within its own transfer.
    const bool echo = t.kind == Kind::DebugOn || t.kind == Kind::DebugOff;
    pump(std::uniform_int_distribution<int>(0, 3)(rng_) * 500 + (stretch ? 3000 : 0) + (echo ? 1000 : 0));
    dialogs_.yes = true;

    const QStringList said(dialogs_.shown.begin(), dialogs_.shown.end());
    if (fellSilent) {
      // Three unanswered requests end a read (a terminal's with its three resends each).
      const int allowed = t.kind == Kind::ReadAllTerminals ? 3 * 4 * 2000 + 4000 : 3 * 2000 + 3000;
      if (elapsed - silentAt > allowed)
        return fail(QStringLiteral("a read went on %1 ms after the gateway fell silent").arg(elapsed - silentAt));
      const QString stopped =
          app_->comm()
              .captions(t.kind == Kind::ReadAllTerminals ? Txt::MsgGatewaySilentTerminals : Txt::MsgGatewaySilentBlocks)
              .section(QLatin1Char('%'), 0, 0);
      if (std::none_of(said.begin(), said.end(), [&](const QString& m) { return m.contains(stopped); }))
        return fail(QStringLiteral("a read the gateway stopped answering did not say so"));
    }
    if (afterStop) {
      if (const QString d = diff(stoppedRows, snapshot(QLatin1String(stoppedGrid))); !d.isEmpty())
        return fail(QStringLiteral("a stopped read went on showing records: ") + d);
    }
    const QString status =
        fields().text(QStringLiteral("rzstspn2")) + QStringLiteral(" / ") + fields().text(QStringLiteral("rzstspn3"));
    // The device information is shown without a message.
    const bool success =
        said.contains(QStringLiteral("box:    Success!   ")) ||
        said.contains(QStringLiteral("box:  Password correct!  ")) ||
        said.contains(QStringLiteral("box:   Loading Complete!")) ||
        said.contains(QStringLiteral("box:All records to read")) ||
        said.contains(QStringLiteral("box:    Data sent    ")) ||
        (!said.contains(QStringLiteral("box:    timeout!   ")) &&
         ((t.kind == Kind::DeviceInfo && status.contains(QLatin1String("receive id"))) ||
          (t.kind == Kind::LiveReadings && status.contains(QLatin1String("receive temperature status"))) ||
          (t.kind == Kind::ClockRead && status.contains(QLatin1String("receive system time"))) ||
          (t.kind == Kind::RelaySwitch && status.contains(QLatin1String("relay write complete")))));
    // The debug switches do not wait for the echo (only a right one is
    // said), and a stopped read says nothing more.
    const bool mayBeQuiet = t.kind == Kind::DebugOn || t.kind == Kind::DebugOff || t.kind == Kind::ReadAllStopped;
    if (afterStop && fault == QLatin1String("none") && !success)
      return fail(QStringLiteral("a transfer right after a stopped read did not succeed; status \"%1\"").arg(status));
    if (said.isEmpty() && !success && status == QLatin1String(" / ") && !mayBeQuiet)
      return fail(QStringLiteral("nothing was said; status \"%1\"").arg(status));
    outcomes_[QStringLiteral("%1 %2").arg(QLatin1String(t.name), success          ? QStringLiteral("ok")
                                                                 : said.isEmpty() ? status
                                                                                  : said.last())]++;
    if (verbose_) std::printf("%s -> %s\n", qPrintable(current_), qPrintable(said.join(QLatin1String(" | "))));

    // A transfer the debug monitor or the user's "no" refused sent nothing.
    const QString refusal = QStringLiteral("dialog:") + app_->comm().captions(Txt::MsgStopMonitor);
    const bool refused =
        std::any_of(said.begin(), said.end(), [&](const QString& m) { return m.startsWith(refusal); }) ||
        said.contains(QStringLiteral("dialog:") + app_->comm().captions(Txt::MsgExit));
    if (refused && !line_->written.empty()) return fail(QStringLiteral("a refused transfer sent something"));

    switch (t.kind) {
      case Kind::ReadAllStopped:
        // Only the request already on its way when Stop was pressed.
        if (line_->written.size() > writtenAtStop) return fail(QStringLiteral("a stopped read went on requesting"));
        return true;
      case Kind::ClockSet:
        if (success) {
          // The request carries whole seconds; the answer and the pause after it take some time.
          const qint64 behind = gw_.deviceTime().msecsTo(clock_.now());
          if (behind < 0 || behind > 1000 + elapsed + 3000)
            return fail(QStringLiteral("the device clock is %1 ms behind after a reported set").arg(behind));
        }
        if (const QString d = diff(before, snapshot(QLatin1String(t.scope))); !d.isEmpty())
          return fail(QStringLiteral("a clock set changed the window: ") + d);
        return true;
      case Kind::FactoryReset:
      case Kind::Reboot: {
        // A line without an answer: what the gateway did is known only from its state.
        read_.erase(QStringLiteral("%1/0").arg(int(Kind::ParamRead)));
        read_.erase(QStringLiteral("%1/0").arg(int(Kind::LiveReadings)));
        if (t.kind == Kind::Reboot) relaysKnown_ = false;
        // A write sends the bytes no control shows as the last read found them.
        if (t.kind == Kind::FactoryReset) written_.clear();
        const QByteArray params = gw_.read(sim::Gateway::kParamBase, int(sim::Gateway::kParamSize));
        const QByteArray defaults = sim::Gateway().read(sim::Gateway::kParamBase, int(sim::Gateway::kParamSize));
        const bool done =
            t.kind == Kind::FactoryReset ? params == defaults : gw_.debugMode() == 0 && gw_.relayState() == 0;
        const bool untouched = params == paramsBefore && gw_.debugMode() == debugBefore;
        if (success && !done && !unplugged) return fail(QStringLiteral("reported done, but the gateway did not"));
        if (!success && !untouched) return fail(QStringLiteral("not reported, but the gateway did it"));
        return true;
      }
      case Kind::PasswordChange: {
        const QByteArray now = gw_.password();
        fields().setText(QStringLiteral("RzEdit2"), pageNewPassword_);
        // Verifications from now on use what the gateway holds, as its user would.
        fields().setText(QStringLiteral("RzEdit15"), QString::fromLatin1(now));
        const bool right = fields().text(QStringLiteral("RzEdit68")).toLatin1() == passwordBefore;
        const QByteArray expected = success && right ? newPassword_.toLatin1() : passwordBefore;
        if (now != expected && !(unplugged && now == passwordBefore))
          return fail(QStringLiteral("the gateway's password is %1, not %2")
                          .arg(QString::fromLatin1(now), QString::fromLatin1(expected)));
        // The check after the line says what the gateway holds, or that it cannot tell.
        const auto& c = app_->comm().captions;
        if (said.contains(QStringLiteral("box:") + c(Txt::MsgPasswordChanged)) && now != newPassword_.toLatin1())
          return fail(QStringLiteral("said changed, but the gateway holds %1").arg(QString::fromLatin1(now)));
        if (said.contains(QStringLiteral("dialog:") + c(Txt::MsgPasswordUnchanged)) && now != passwordBefore)
          return fail(QStringLiteral("said unchanged, but the gateway holds %1").arg(QString::fromLatin1(now)));
        // The gateway holds one of the two unless the original password typed was wrong.
        if (said.contains(QStringLiteral("dialog:") + c(Txt::MsgPasswordNeither)) && right)
          return fail(
              QStringLiteral("said neither password is taken, but the gateway holds %1").arg(QString::fromLatin1(now)));
        return true;
      }
      case Kind::RegisterRead:
      case Kind::RegisterWrite: {
        if (!success) return true;
        const int n = registers().terminalNumber();
        const QByteArray mem = gw_.read(firstgen::kBase + uint32_t(n - 1) * firstgen::kStride, firstgen::kRecordSize);
        const firstgen::Record& record = registers().record();
        if (mem != QByteArray(reinterpret_cast<const char*>(record.data()), firstgen::kRecordSize))
          return fail(QStringLiteral("a reported register %1 of terminal %2 differs from the gateway's memory")
                          .arg(t.kind == Kind::RegisterRead ? QStringLiteral("read") : QStringLiteral("write"))
                          .arg(n));
        return true;
      }
      case Kind::DebugOn:
      case Kind::DebugOff: {
        const bool on = t.kind == Kind::DebugOn;
        if (bool(debug().mode() & debugPair_->bits) != on &&
            !said.contains(QStringLiteral("box:Com Port Open Failure")))
          return fail(QStringLiteral("the monitor's mode does not follow its switch"));
        if (success && gw_.debugMode() != debug().mode())
          return fail(QStringLiteral("a confirmed switch left the gateway in mode %1, the program in %2")
                          .arg(gw_.debugMode())
                          .arg(debug().mode()));
        return true;
      }
      default:
        break;
    }

    if (t.kind == Kind::RelaySwitch) {
      read_.erase(QStringLiteral("%1/0").arg(int(Kind::LiveReadings)));  // they show the relays
      const uint8_t bit = relayPick < 2 ? 1 : 2;
      const bool closed = relayPick % 2 == 0;
      const uint8_t relays = gw_.relayState();
      if (success && bool(relays & bit) != closed)
        return fail(QStringLiteral("the relay was reported switched but is not"));
      // Whatever the outcome, the other relay keeps its state, once the
      // program's idea of it is the gateway's (a reboot opens both behind its back).
      if (relaysKnown_ && (relays & ~bit & 3) != (relaysBefore & ~bit & 3))
        return fail(QStringLiteral("the other relay changed"));
      if (success) relaysKnown_ = true;
      return true;
    }
    if (writes) {
      // Reads of what was written show something new from now on.
      const Kind readKind = t.kind == Kind::ParamWrite ? Kind::ParamRead : Kind::TerminalRead;
      read_.erase(QStringLiteral("%1/%2").arg(int(readKind)).arg(t.kind == Kind::ParamWrite ? 0 : terminal));
      if (t.kind == Kind::TerminalWrite) read_.erase(QStringLiteral("%1/0").arg(int(Kind::ReadAllTerminals)));
      const QByteArray mem =
          t.kind == Kind::ParamWrite
              ? gw_.read(sim::Gateway::kParamBase, int(sim::Gateway::kParamSize))
              : gw_.read(sim::Gateway::kTerminalBase + uint32_t(terminal) * kTerminalRecordBytes, kTerminalRecordBytes);
      if (success) {
        if (written_.size() > 64) written_.clear();  // the harness keeps its memory flat too
        auto [it, fresh] = written_.try_emplace(refKey, mem);
        if (!fresh && it->second != mem)
          return fail(QStringLiteral("a reported write left other bytes in the gateway"));
      }
      return true;
    }
    if (records && !success) return true;
    // The terminal page holds a gateway setting too: after a parameter read
    // a terminal read may show it changed.
    if (t.kind == Kind::ParamRead)
      for (auto it = read_.begin(); it != read_.end();)
        it = it->first.startsWith(QStringLiteral("%1/").arg(int(Kind::TerminalRead))) ? read_.erase(it) : std::next(it);
    const Snapshot after = snapshot(QLatin1String(t.scope));
    if (success) {
      auto [it, fresh] = read_.try_emplace(refKey, after);
      if (!fresh) {
        const QString d = diff(it->second, after);
        if (!d.isEmpty()) return fail(QStringLiteral("a reported read shows other contents: ") + d);
      }
    } else if (!records) {
      // (A record read that skipped blocks shows the others: that is its report.)
      const QString d = diff(before, after);
      if (!d.isEmpty()) return fail(QStringLiteral("a failed read changed the window: ") + d);
    }
    return true;
  }

  bool fail(const QString& why) {
    std::printf("FAIL %s: %s\n", qPrintable(current_), qPrintable(why));
    const QStringList said(dialogs_.shown.begin(), dialogs_.shown.end());
    std::printf("  said: %s\n", qPrintable(said.join(QLatin1String(" | "))));
    return false;
  }

  VirtualClock clock_;
  test::RecordingDialogs dialogs_;
  sim::Gateway gw_;
  std::unique_ptr<sim::SimLine> line_;
  QTemporaryDir backups_;
  std::unique_ptr<MainApp> app_;
  std::mt19937_64 rng_;
  bool verbose_;
  int unplugToken_ = 0;
  QString current_;
  std::map<QString, Snapshot> read_;       // what a reported read showed first, by transfer and terminal
  std::map<QString, QByteArray> written_;  // the gateway's memory after a reported write
  std::map<QString, int> outcomes_;
  std::map<QString, std::vector<QWidget*>> controls_;
  bool relaysKnown_ = true;
  int stretchFrom_ = -1, stretchTo_ = -1;  // transfers with every debug channel on
  const DebugPair* debugPair_ = nullptr;   // the pair a debug switch transfer works
  QString newPassword_, pageNewPassword_;  // a password change's new one; RzEdit2 before it
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  uint64_t seed = 1;
  int transfers = 10000;
  bool verbose = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--seed") && i + 1 < args.size()) {
      seed = args[++i].toULongLong();
    } else if (args[i] == QLatin1String("--transfers") && i + 1 < args.size()) {
      transfers = args[++i].toInt();
    } else if (args[i] == QLatin1String("--verbose")) {
      verbose = true;
    } else {
      std::fprintf(stderr, "usage: gx90soak [--seed N] [--transfers M] [--verbose]\n");
      return 2;
    }
  }
  std::printf("seed %llu, %d transfers\n", static_cast<unsigned long long>(seed), transfers);
  Soak soak(seed, verbose);
  const bool ok = soak.run(transfers);
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}

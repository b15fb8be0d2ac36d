/*
 * Implements the simulated serial line. The program's writes are logged in `written` and, while a
 * session is open, passed to the gateway. The gateway answers through its send callback, which
 * goes into scheduleDevice. Each answer byte is scheduled at its wire arrival time: to the
 * microsecond on a VirtualClock, otherwise through callLater in whole milliseconds. A 250 ms tick
 * drives the gateway's own timing while the line is open. The session token ties pending
 * deliveries to one open: close() or destruction drops it, and those bytes are discarded when they
 * fire.
 */
#include "sim/simline.h"

#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "base/virtualclock.h"
#include "sim/gateway.h"

namespace gx::sim {
namespace {

constexpr int64_t kBaud = 115200;
// For example, wireUs(1) = (10 000 000 + 115 199) / 115 200 = 87 µs.
constexpr int64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kTickMs = 250;

// Time for n bytes on the wire, in microseconds, rounded up: never early.
int64_t wireUs(int64_t n) { return (n * kBitsPerByte * 1'000'000 + kBaud - 1) / kBaud; }

}  // namespace

SimLine::SimLine(Clock& clock, Gateway* gateway)
    : clock_(clock), virtual_(dynamic_cast<VirtualClock*>(&clock)), gateway_(nullptr) {
  tick_ = clock_.createTimer(kTickMs, false);
  tick_->onTick = [this] {
    if (!session_ || !gateway_) return;
    // Anything the gateway sends during its tick starts no earlier than now.
    answerFromUs_ = nowUs();
    gateway_->tick(kTickMs);
  };
  setGateway(gateway);
}

SimLine::~SimLine() { setGateway(nullptr); }

void SimLine::setGateway(Gateway* gateway) {
  // Only send is cleared on the old gateway; its now callback stays in place.
  if (gateway_) gateway_->send = nullptr;
  gateway_ = gateway;
  if (!gateway_) return;
  // The device's clock is the line's clock, so virtual time moves it too.
  gateway_->now = [&clock = clock_] { return clock.now(); };
  gateway_->send = [this](const QByteArray& bytes, int pauseMs) { scheduleDevice(bytes, pauseMs); };
}

int64_t SimLine::nowUs() const {
  // The two sources have different origins; the code only compares values taken from the same one.
  if (virtual_) return virtual_->elapsedUs();
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SimLine::open(const QString& name) {
  // openFails_ stays set, so every open fails until it is cleared.
  if (openFails_) {
    // The system's words for each kind, as a real port gives them.
    switch (failure_) {
      case PortFailure::NoSuchPort:
        error_ = QStringLiteral("No such file or directory");
        break;
      case PortFailure::NoPermission:
        error_ = QStringLiteral("Permission denied");
        break;
      case PortFailure::InUse:
        error_ = QStringLiteral("Permission error while locking the device");
        break;
      case PortFailure::Other:
        error_ = QStringLiteral("Input/output error");
        break;
    }
    return false;
  }
  lastOpenedName = name;
  error_.clear();
  // Reopening while open keeps the session, its pending deliveries and its timing.
  if (!session_) {
    session_ = std::make_shared<char>();
    txFreeUs_ = rxFreeUs_ = 0;
    tick_->start();
  }
  return true;
}

void SimLine::close() {
  session_.reset();
  tick_->stop();
}

bool SimLine::isOpen() const { return session_ != nullptr; }

QString SimLine::errorString() const { return error_; }

void SimLine::setOpenFails(bool fails) {
  setOpenFailure(fails ? PortFailure::NoSuchPort : std::optional<PortFailure>());
}

void SimLine::setOpenFailure(std::optional<PortFailure> failure) {
  openFails_ = failure.has_value();
  if (failure) failure_ = *failure;
}

PortFailure SimLine::openFailure() const { return failure_; }

void SimLine::setPaced(bool on) { paced_ = on; }

void SimLine::write(const QByteArray& bytes) {
  // Recorded even on a closed line.
  written.push_back(bytes);
  if (!session_) return;
  const int64_t now = nowUs();
  // A request queues behind the previous one. At now = 0, ten bytes end at 869 µs.
  txFreeUs_ = std::max(now, txFreeUs_) + wireUs(bytes.size());
  if (!gateway_) return;
  // The device can answer only once it has the whole request.
  answerFromUs_ = paced_ ? txFreeUs_ : now;
  gateway_->receive(bytes);
}

void SimLine::scheduleDevice(const QByteArray& bytes, int pauseMs) {
  if (!session_) return;  // nobody listening on a closed port
  // The answer starts at the latest of request end, previous answer end and now, plus the pause.
  // Byte i lands when its last bit is through. Unpaced bytes all land at start, yet are still
  // scheduled, never delivered inside write().
  const int64_t start = std::max({answerFromUs_, rxFreeUs_, nowUs()}) + int64_t(pauseMs) * 1000;
  for (qsizetype i = 0; i < bytes.size(); ++i) deliverAt(paced_ ? start + wireUs(i + 1) : start, bytes[i]);
  rxFreeUs_ = paced_ ? start + wireUs(bytes.size()) : start;
}

void SimLine::deliverAt(int64_t atUs, char byte) {
  // A close, or a close and reopen, expires this weak token, so the byte is dropped.
  auto fire = [this, alive = std::weak_ptr<char>(session_), byte] {
    if (alive.expired()) return;
    if (onBytes) onBytes(QByteArray(1, byte));
  };
  if (virtual_) {
    virtual_->callAtUs(atUs, std::move(fire));
  } else {
    const int64_t delayUs = std::max<int64_t>(0, atUs - nowUs());
    // Rounding up to whole milliseconds keeps real-clock delivery from ever being early; for
    // example, 87 µs becomes 1 ms.
    clock_.callLater(int((delayUs + 999) / 1000), std::move(fire));
  }
}

void SimLine::inject(const QByteArray& bytes) {
  for (char b : bytes) {
    // Delivery here is synchronous, so the session is checked before each byte.
    if (!session_) return;  // the handler may have closed the line
    if (onBytes) onBytes(QByteArray(1, b));
  }
}

void SimLine::unplug() {
  // onLost fires after close(), so its handler already sees a closed line.
  if (!session_) return;
  close();
  if (onLost) onLost(QStringLiteral("The device was removed"));
}

}  // namespace gx::sim

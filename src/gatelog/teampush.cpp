#include "gatelog/teampush.h"

#include <QThread>
#include <algorithm>

#include "base/clock.h"

namespace gx::gatelog {

namespace {

// How long the end of the program waits for a push under way: longer than
// a connection to a server that does not answer may take (5 s).
constexpr unsigned long kExitWaitMs = 8000;

class StationPusher final : public Pusher {
 public:
  StationPusher(QString local, QString server, const params::FieldLabels* labels, Lang lang)
      : station_(labels, lang), team_(labels, lang), local_(std::move(local)), server_(std::move(server)) {
    // Neither takes in nor writes a spool: the program's own log looks after its spool.
    station_.setSpoolPath(QString());
    team_.setSpoolPath(QString());
  }

  PushResult push() override {
    PushResult r;
    if (!station_.isOpen() && !station_.open(local_)) {
      r.error = station_.error();
      return r;
    }
    // Nothing waits: the server is not even asked.
    if (station_.unpushed(server_) == 0) {
      r.ok = true;
      return r;
    }
    // A connection kept since the last push may have gone meanwhile (the server restarted, the network
    // slept): a fresh one is tried once before the push counts as failed.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const bool fresh = !team_.isOpen();
      if (fresh && !team_.open(server_)) {
        r.error = team_.error();
        return r;
      }
      r = station_.push(team_, TeamPush::kRound);
      if (r.ok) return r;
      team_.close();
      if (fresh) break;
    }
    return r;
  }

 private:
  GatewayLog station_;
  GatewayLog team_;
  QString local_;
  QString server_;
};

}  // namespace

// The thread the pushes run on: it makes its pusher, then pushes each time it is asked.
class TeamPush::Worker final : public QThread {
 public:
  explicit Worker(MakePusher make) : make_(std::move(make)) {}
  ~Worker() override { stop(); }

  void ask() {
    const std::lock_guard<std::mutex> lock(m_);
    asked_ = true;
    done_ = false;
    cv_.notify_all();
  }
  // The result of the push asked for, once it has ended.
  [[nodiscard]] bool take(PushResult& out) {
    const std::lock_guard<std::mutex> lock(m_);
    if (!done_) return false;
    out = result_;
    done_ = false;
    return true;
  }
  void waitDone() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return done_ || (!asked_ && !busy_); });
  }
  void stop() {
    const std::lock_guard<std::mutex> lock(m_);
    quit_ = true;
    cv_.notify_all();
  }
  // The program ends without waiting any longer: the push under way must not
  // close its connections while the program's own teardown runs.
  void abandon() {
    const std::lock_guard<std::mutex> lock(m_);
    abandoned_ = true;
  }

 protected:
  void run() override {
    std::unique_ptr<Pusher> pusher = make_();
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return asked_ || quit_; });
      if (quit_) break;
      asked_ = false;
      busy_ = true;
      lock.unlock();
      const PushResult r = pusher->push();
      lock.lock();
      busy_ = false;
      result_ = r;
      done_ = true;
      cv_.notify_all();
    }
    const bool abandoned = abandoned_;
    lock.unlock();
    if (abandoned)
      (void)pusher.release();  // ends with the process
    else
      pusher.reset();  // its connections are closed on the thread that opened them
  }

 private:
  MakePusher make_;
  std::mutex m_;
  std::condition_variable cv_;
  bool asked_ = false;
  bool busy_ = false;
  bool done_ = false;
  bool quit_ = false;
  bool abandoned_ = false;
  PushResult result_;
};

TeamPush::MakePusher TeamPush::Between(QString local, QString server, const params::FieldLabels* labels, Lang lang) {
  return [local = std::move(local), server = std::move(server), labels, lang]() -> std::unique_ptr<Pusher> {
    return std::make_unique<StationPusher>(local, server, labels, lang);
  };
}

TeamPush::TeamPush(Clock& clock, MakePusher make, Lang lang)
    : clock_(clock),
      lang_(lang),
      worker_(std::make_unique<Worker>(std::move(make))),
      timer_(clock.createTimer(kSettleMs, false)),
      poll_(clock.createTimer(kPollMs, false)) {
  timer_->onTick = [this] {
    timer_->stop();
    dueMs_ = -1;
    fire();
  };
  poll_->onTick = [this] { poll(); };
}

TeamPush::~TeamPush() {
  timer_->stop();
  poll_->stop();
  worker_->stop();
  if (worker_->isRunning() && !worker_->wait(kExitWaitMs)) {
    worker_->abandon();
    (void)worker_.release();  // ends with the process
  }
}

QString TeamPush::in(const char* chinese, const char* english) const {
  return QString::fromUtf8(lang_ == Lang::Chinese ? chinese : english);
}

void TeamPush::arm(int ms, bool later) {
  const qint64 due = clock_.nowMs() + ms;
  if (dueMs_ >= 0 && !later && dueMs_ <= due) return;
  timer_->stop();
  timer_->setInterval(ms);
  timer_->start();
  dueMs_ = due;
}

void TeamPush::start() { arm(kStartMs); }

void TeamPush::recorded() {
  pending_ = true;
  // A push under way looks at pending_ when it ends; while the server fails, records wait for the next try.
  if (running_ || failing_) return;
  arm(kSettleMs, true);
}

void TeamPush::fire() {
  if (running_) return;
  if (busy && busy()) {
    arm(kBusyMs);
    return;
  }
  pending_ = false;
  running_ = true;
  ++pushes_;
  if (!worker_->isRunning()) worker_->start(QThread::LowPriority);
  worker_->ask();
  poll_->start();
}

void TeamPush::poll() {
  PushResult r;
  if (!worker_->take(r)) return;
  poll_->stop();
  running_ = false;
  ended(r);
}

void TeamPush::ended(const PushResult& r) {
  last_ = r;
  if (r.ok) {
    retryMs_ = 0;
    if (failing_) {
      failing_ = false;
      if (tell) tell(in("已推送到团队服务器: %1 条记录", "Pushed to the team server: %1 record(s)").arg(r.sent));
    }
    if (r.more)
      arm(kPollMs);
    else if (pending_)
      arm(kSettleMs);
    return;
  }
  if (!failing_) {
    failing_ = true;
    if (tell)
      tell(in("团队服务器无法接收本机的记录 (%1): 记录保留在本机, 稍后自动推送",
              "The team server cannot take this station's records (%1): they stay on this computer and are pushed "
              "later")
               .arg(r.error.simplified()));
  }
  retryMs_ = retryMs_ == 0 ? kRetryMs : std::min(retryMs_ * 2, kMaxRetryMs);
  arm(retryMs_, true);
}

void TeamPush::waitForPush() {
  if (running_) worker_->waitDone();
}

}  // namespace gx::gatelog

#pragma once
// A station's records pushed to its team server by themselves, when it can:
// a little after the last recorded operation (a safe write's backup, write
// and read-back go together), a while after start for what an earlier run
// left, and again later, ever less often, while the server cannot be reached.
// The push runs on a thread of its own with connections of its own and sends
// a bounded number of records at a time: the window never waits on the
// network, and no gateway exchange waits on the push.
//
//   TeamPush push(clock, TeamPush::Between(QString(), QStringLiteral("host=logs dbname=gx90"), &labels), lang);
//   push.busy = [&] { return comm.AnyAwaiting(); };     // an exchange goes on: not now
//   push.tell = [&](const QString& word) { status(word); };  // a failure once, and the recovery
//   push.start();
//   ... push.recorded();                                // after each recorded operation
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "base/captionset.h"
#include "gatelog/gatewaylog.h"

namespace gx {
class Clock;
class Timer;
}  // namespace gx

namespace gx::gatelog {

// One station's pushes, made on the worker thread and kept there between pushes.
class Pusher {
 public:
  virtual ~Pusher() = default;
  // Sends what waits, at most about TeamPush::kRound records.
  [[nodiscard]] virtual PushResult push() = 0;
};

class TeamPush {
 public:
  static constexpr int kSettleMs = 2'000;  // after the last record: the operation's other records come meanwhile
  static constexpr int kStartMs = 30'000;  // after start: records an earlier run could not send
  static constexpr int kBusyMs = 1'000;    // an exchange goes on: looked at again after this
  static constexpr int kRetryMs = 60'000;  // after a failed push; doubled on each failure up to kMaxRetryMs
  static constexpr int kMaxRetryMs = 16 * 60'000;
  static constexpr int kPollMs = 100;   // a running push is looked at this often
  static constexpr int kRound = 2'000;  // records in one push at most (whole batches of the log's push)

  // Makes the pusher, on the worker thread.
  using MakePusher = std::function<std::unique_ptr<Pusher>()>;
  // The pusher from the log local (a file; empty: the default one) to server, both opened on the worker's
  // thread; the server's connection is made again when a push finds it gone.
  [[nodiscard]] static MakePusher Between(QString local, QString server, const params::FieldLabels* labels,
                                          Lang lang = Lang::English);

  TeamPush(Clock& clock, MakePusher make, Lang lang = Lang::English);
  // Waits a little for a push under way; one that goes on longer is left to the end of the process, which
  // cuts it short like a lost connection: the server keeps whole batches only, and the next push sends the rest.
  ~TeamPush();
  TeamPush(const TeamPush&) = delete;
  TeamPush& operator=(const TeamPush&) = delete;

  // Whether a gateway exchange goes on: the push waits for it to end.
  std::function<bool()> busy;
  // Says that pushing failed and records wait here (once, until a push works again), and then that it works.
  std::function<void(const QString&)> tell;

  // A push after kStartMs, for what an earlier run left.
  void start();
  // An operation was recorded: a push once the operation's records are all in.
  void recorded();

  [[nodiscard]] bool running() const { return running_; }
  [[nodiscard]] bool failing() const { return failing_; }
  // Pushes started so far.
  [[nodiscard]] int pushes() const { return pushes_; }
  // The last push's result (taken on the poll after its end).
  [[nodiscard]] const PushResult& last() const { return last_; }
  // Blocks until the push under way has ended on its thread (tests, and a program about to end); its result is
  // taken on the next poll.
  void waitForPush();

 private:
  class Worker;
  // Pushes after ms from now; a push armed for later is brought forward, one armed sooner stays unless later.
  void arm(int ms, bool later = false);
  void fire();
  void poll();
  void ended(const PushResult& r);
  [[nodiscard]] QString in(const char* chinese, const char* english) const;

  Clock& clock_;
  Lang lang_;
  std::unique_ptr<Worker> worker_;
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<Timer> poll_;
  qint64 dueMs_ = -1;     // when timer_ fires; -1: not armed
  int retryMs_ = 0;       // the wait after the next failure; 0: none failed
  bool pending_ = false;  // recorded since the push under way started
  bool running_ = false;
  bool failing_ = false;
  int pushes_ = 0;
  PushResult last_;
};

}  // namespace gx::gatelog

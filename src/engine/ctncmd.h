#pragma once
// Stepped transfers: data larger than one frame moves as numbered block
// transfers, step 1 to total, each sent only after the previous answer was
// accepted. twritecmd writes blocks (0x82, 256 data bytes), treadcmd reads
// them (0x83, no request data).
#include <QString>
#include <functional>

#include "engine/commands.h"

namespace gx {

class tcontinuouscmd : public tpattern {
 public:
  using tpattern::tpattern;

  // Starts at step 1 when the port is open.
  void StartTransfer();
  // The transfer as one step of a longer sequence: done runs once when it
  // ends, with true when every step was accepted. The success box and the
  // release of the window are then the sequence's; a failure still shows
  // and releases as a plain transfer does before done(false) runs.
  void StartChained(std::function<void(bool)> done);
  // The next step, or the success report once every step is done.
  void Send() override;
  void OnResponse(const uint8_t* bytes, int length) override;
  void OnTimeout() override;
  virtual void OnAnswer() = 0;

  [[nodiscard]] int step() const { return step_; }
  [[nodiscard]] int total() const { return total_; }
  [[nodiscard]] bool running() const { return running_; }
  // How a plain transfer (not a chained one) ended: every step accepted, or
  // stopped at a step by its time-out or a refused answer. Set before the
  // start, for that transfer only: cleared when it runs.
  enum class End : uint8_t { Complete, TimedOut, Stopped };
  std::function<void(End end, int step)> ended;

 protected:
  // "n/m" of the current step.
  [[nodiscard]] QString StepText() const;
  // "writecmd step:" or "readcmd step:".
  [[nodiscard]] virtual QString StepPrefix() const = 0;
  // Compares the answer's address with the request's: on a match shows the
  // step as normal, moves the progress bar and lets the transfer advance.
  bool AcceptStep();
  // Ends a transfer whose step was not accepted: the status pane keeps its
  // verification text, the buttons are released and rzstspn3 names the step.
  void StopAtStep();
  // Ends a transfer that never sent its step (the request could not be built).
  void Abandon();
  // A late copy of the previous step's answer (same command, that step's
  // address) that came while this step's answer is awaited.
  [[nodiscard]] bool IsRepeatedAnswer(const uint8_t* bytes, int length) const;
  // A read takes only a frame for the command and block it asked for.
  [[nodiscard]] bool IsAnswerToStep(const uint8_t* bytes, int length) const;
  void PassOver(const uint8_t* bytes);

  uint8_t step_ = 0;
  uint8_t total_ = 0;
  uint8_t running_ = 0;
  uint8_t autoAdvance_ = 0;
  uint32_t previousAddress_ = 0;  // of the step before the current one (step 2 on)

 private:
  // Hands the end of a chained transfer to its sequence, once.
  void EndChain(bool complete);
  // Tells `ended` of a plain transfer's end, once.
  void Ended(End end, int step);
  std::function<void(bool)> chained_;
};

class twritecmd : public tcontinuouscmd {
 public:
  explicit twritecmd(CommForm& form);
  void Send() override;
  void OnAnswer() override;

 protected:
  [[nodiscard]] QString StepPrefix() const override { return QStringLiteral("writecmd step:"); }
  uint8_t commandAccepted_ = 0;
};

class treadcmd : public tcontinuouscmd {
 public:
  explicit treadcmd(CommForm& form);
  void Send() override;
  void OnAnswer() override;

 protected:
  [[nodiscard]] QString StepPrefix() const override { return QStringLiteral("readcmd step:"); }
  uint8_t commandAccepted_ = 0;
};

}  // namespace gx

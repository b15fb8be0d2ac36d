#pragma once
// Password verification: the four characters of RzEdit15 in a 0x01 frame.
#include <QByteArray>
#include <functional>

#include "engine/commands.h"

namespace gx {

class tpassword : public tpattern {
 public:
  // What the gateway said to a probe.
  enum class Verdict { Accepted, Refused, NoAnswer };

  explicit tpassword(CommForm& form);
  // Its own Execute: the port failure is a plain message dialog and the
  // verification locks nothing.
  void Execute();
  // Asks the gateway whether it takes password, showing nothing of its own;
  // done gets the verdict (NoAnswer also for a closed port or an unusable
  // answer). A later Execute or Probe forgets a probe still running.
  void Probe(const QByteArray& password, std::function<void(Verdict)> done);
  void Send() override;
  void BuildRequest() override;
  void OnResponse(const uint8_t* bytes, int length) override;
  void OnTimeout() override;

  [[nodiscard]] bool answered() const { return answered_; }
  [[nodiscard]] bool probing() const { return bool(probeDone_); }

 protected:
  // The password bytes and the check byte, which is their XOR in disguise.
  [[nodiscard]] QByteArray SecretBytes() const override;

 private:
  void EndProbe(Verdict v);

  uint8_t answered_ = 0;
  QByteArray probePassword_;
  std::function<void(Verdict)> probeDone_;
};

}  // namespace gx

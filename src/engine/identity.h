#pragma once
// The gateway log's question before each operation it records: the device
// information frame (0x05), asked quietly. The answer names the gateway; no
// answer, or one without an IMEI, leaves it unidentified. Nothing is shown
// and no field changes, so the operation that follows sees the window as the
// user left it.
#include <functional>

#include "engine/commands.h"
#include "engine/operationrecorder.h"

namespace gx {

class tidentity : public thardcover {
 public:
  explicit tidentity(CommForm& form);
  // Sends the question; done runs once, with what the answer said (or an
  // empty identity after a bad answer or the time-out).
  void Ask(std::function<void(const GatewayIdentity&)> done);
  void FillRequest() override {}
  void OnResponse(const uint8_t* bytes, int length) override;
  void OnAnswer() override;
  void OnA0Response() override {}
  void OnTimeout() override;

 private:
  void Done(const GatewayIdentity& id);
  std::function<void(const GatewayIdentity&)> done_;
  GatewayIdentity found_;
};

}  // namespace gx

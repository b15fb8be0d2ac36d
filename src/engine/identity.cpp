#include "engine/identity.h"

#include "codec/codec.h"
#include "engine/commform.h"

namespace gx {

namespace {
constexpr int kDeviceInfoBytes = 25;  // version 8, IMEI 16, GSM signal 1

// A text field of the answer up to its first 0xFF or 0x00.
QString textAt(const AnswerData& a, int first, int width) {
  QByteArray bytes;
  for (int k = first; k < first + width; ++k) {
    const uint8_t b = a.at(k);
    if (b == 0xFF || b == 0x00) break;
    bytes.append(char(b));
  }
  return QString::fromLatin1(bytes).trimmed();
}
}  // namespace

tidentity::tidentity(CommForm& form) : thardcover(form) {
  frame_.command = cmd::DeviceInfo;
  frame_.setAddress(0);
  frame_.setLength(0);
}

void tidentity::Ask(std::function<void(const GatewayIdentity&)> done) {
  done_ = std::move(done);
  found_ = {};
  Execute();
}

void tidentity::OnResponse(const uint8_t* bytes, int length) {
  // Not thardcover's: a broken answer is no identity, and says nothing to the status pane.
  tpattern::OnResponse(bytes, length);
  if (valid_ && rx_.at(2) == frame_.command && answer().size() >= kDeviceInfoBytes) OnAnswer();
  Done(found_);
}

void tidentity::OnAnswer() {
  const AnswerData a = answer();
  found_.version = textAt(a, 1, 8);
  found_.imei = textAt(a, 9, 16);
  // Digits only: a gateway without a modem answers with a blank or marker IMEI.
  for (const QChar c : found_.imei)
    if (!c.isDigit()) found_.imei.clear();
  found_.model = QStringLiteral("GX90");  // fixed: the gateway does not send it
}

void tidentity::OnTimeout() { Done({}); }

void tidentity::Done(const GatewayIdentity& id) {
  if (!done_) return;
  const auto done = std::move(done_);
  done_ = nullptr;
  done(id);
}

}  // namespace gx

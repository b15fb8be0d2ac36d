#pragma once
// The command object family. One long-lived instance per kind of operation;
// each builds its request, transmits it, waits for its answer under the
// shared response time-out and moves its transaction on.
//
//   tuart > tsimcmd > tforcerespond > ttimerrequire > tpattern > thardcover > tctncmdhc
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "base/bytes.h"
#include "engine/answerdata.h"
#include "link/frame.h"

namespace gx {

class CommForm;

class tuart {
 public:
  explicit tuart(CommForm& form) : form_(form) {}
  virtual ~tuart() = default;
  tuart(const tuart&) = delete;
  tuart& operator=(const tuart&) = delete;

  // Hands the transmit buffer to the port and keeps a copy for Resend.
  void Transmit();
  void Resend();

  [[nodiscard]] QByteArray transmitted() const {
    return QByteArray(reinterpret_cast<const char*>(tx_.data()), txLength_);
  }

 protected:
  CommForm& form_;
  Bytes300 tx_{};
  uint16_t txLength_ = 0;
  Bytes300 resend_{};
  uint16_t resendLength_ = 0;
  uint8_t retryEnabled_ = 0;
  uint8_t retryLimit_ = 0;
  uint8_t retryCount_ = 0;

  void setTransmit(const QByteArray& bytes);
  // Which bytes of the transmit buffer carry a password: empty, or one flag
  // per byte. The traffic monitor hides them.
  [[nodiscard]] virtual QByteArray SecretBytes() const { return {}; }
};

// Sends without waiting (text command lines).
class tsimcmd : public tuart {
 public:
  using tuart::tuart;
  virtual void Send();
  virtual void BuildRequest();
  // Sends when the port is open; otherwise reports the closed port.
  void Execute();

  QByteArray commandText;  // the line of the text-line commands, without CR LF
};

// Expects a response.
class tforcerespond : public tsimcmd {
 public:
  using tsimcmd::tsimcmd;
  void Send() override;
  virtual void OfferResponse(const uint8_t* bytes, int length);
  virtual void OnResponse(const uint8_t* bytes, int length);
  // The port went away under a running exchange: it ends where it is and
  // nothing of it acts again. Returns a sentence on what the user keeps;
  // empty when nothing of this object was running.
  virtual QString EndOnPortLoss() { return {}; }

  [[nodiscard]] bool awaiting() const { return awaiting_; }
  [[nodiscard]] bool listening() const { return listening_; }
  [[nodiscard]] const Bytes300& response() const { return rx_; }
  [[nodiscard]] int responseLength() const { return rxLength_; }

 protected:
  uint8_t received_ = 0;
  Bytes300 rx_{};
  uint16_t rxLength_ = 0;
  bool awaiting_ = false;
  bool listening_ = false;
};

// Adds the shared response time-out and resends.
class ttimerrequire : public tforcerespond {
 public:
  using tforcerespond::tforcerespond;
  void Send() override;
  void OnResponse(const uint8_t* bytes, int length) override;
  virtual void OnTimeout();

  // Run on every tmr1 tick for each waiting-capable object.
  void TimeoutTick();
  void StartListening();
  void StopListening() { listening_ = false; }

 protected:
  uint16_t timeoutInterval_ = 0;
};

// Request and response are device frames.
class tpattern : public ttimerrequire {
 public:
  using ttimerrequire::ttimerrequire;
  void Send() override;
  void BuildRequest() override;
  void OnResponse(const uint8_t* bytes, int length) override;

  void ClearData() { frame_.clearData(); }
  void SetAddress(uint32_t value) { frame_.setAddress(value); }
  [[nodiscard]] bool valid() const { return valid_; }
  [[nodiscard]] const RequestFrame& frame() const { return frame_; }
  // The handled answer's data, bounded by its own length field.
  [[nodiscard]] AnswerData answer() const { return AnswerData(rx_, rxLength_); }

 protected:
  // Sets the valid flag when the response copy's check byte is right.
  void CheckResponse();
  // True when the answer carries at least n data bytes; otherwise the status
  // pane calls it too short and the caller must not use it.
  [[nodiscard]] bool AnswerCarries(int n);
  RequestFrame frame_{};
  uint8_t valid_ = 0;
  // The last response reached OnAnswer and carried what it needed.
  bool answerTaken_ = false;
};

// A single-frame device query.
class thardcover : public tpattern {
 public:
  using tpattern::tpattern;
  void BuildRequest() override;
  void OnResponse(const uint8_t* bytes, int length) override;
  virtual void OnAnswer() = 0;
  virtual void OnA0Response() = 0;
  virtual void FillRequest() = 0;
};

// A record stream: record 1 to n, one request after the other.
class tctncmdhc : public thardcover {
 public:
  using thardcover::thardcover;
  void BuildRequest() override;
  void OfferResponse(const uint8_t* bytes, int length) override;
  void OnResponse(const uint8_t* bytes, int length) override;
  void OnTimeout() override;
  virtual void Advance();
  // Default: the success box, or, when some record got no usable answer, a
  // message saying how many: an incomplete stream is no success. pb1 := 0.
  virtual void Finish();

  void StartStream();
  [[nodiscard]] int current() const { return current_; }
  [[nodiscard]] int total() const { return total_; }
  [[nodiscard]] bool running() const { return running_; }
  // Records of the running (or last) stream whose answer was not usable.
  [[nodiscard]] int failedRecords() const { return failed_; }
  // Default: the stream ends and the sentence says how many of its blocks were done.
  QString EndOnPortLoss() override;

  // Requests in a row that got no answer at all before a read gives the
  // gateway up as silent.
  static constexpr int kSilentLimit = 3;

 protected:
  // A read takes only a frame for the command and address it asked for;
  // a write also takes the gateway's acknowledgements (0xA0) and feedback.
  [[nodiscard]] bool IsAnswerToRequest(const uint8_t* bytes, int length) const;
  // Something that is no answer to the request on its way: said in the
  // status pane (unless it repeats the answer to the previous request) and
  // the wait goes on under the running response time-out.
  void PassOver(const uint8_t* bytes, int length);
  // Ends the stream at once: nothing awaited or listened for, nothing more
  // requested, so no late answer acts on it.
  void AbandonStream();
  // Ends a write stream's listening phase and its poll timer.
  void EndListening();
  // A subclass's own verdict on the current record's answer (a refused write).
  void MarkRecordFailed() { answerTaken_ = false; }

  uint8_t current_ = 0;
  uint8_t total_ = 0;
  uint8_t running_ = 0;
  uint8_t failed_ = 0;
  // Requests of a read in a row that ended in their time-out; an answer resets it.
  uint8_t unanswered_ = 0;

 private:
  uint32_t previousAddress_ = 0;  // of the request before the current one
};

}  // namespace gx

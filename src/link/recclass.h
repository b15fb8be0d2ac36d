#pragma once
// The receive assembler: collects bytes one at a time, decides by fixed
// rules when the buffer holds a complete response, logs it and offers it to
// the command objects. Bytes that never complete are flushed into the text
// log and reported, with the gateway's "#DBUGS" debug records picked out of
// them; the engine decides where they are shown.
#include <QString>
#include <cstdint>
#include <functional>

#include "base/bytes.h"

namespace gx {

class Timer;
class MemoLog;
class TrafficLog;

class trecclass {
 public:
  struct Deps {
    Timer& flush;                                    // tmr2, 800 ms
    Timer& responseTimeout;                          // tmr1
    Timer& shortResponse;                            // tmr_debugdata_process, 1000 ms
    MemoLog& receiveLog;                             // mmo2
    MemoLog& currentLog;                             // mmo3
    MemoLog& rawLog;                                 // mmo4
    std::function<void(const uint8_t*, int)> offer;  // to the command objects, in their order
    // The flush threw away the start of a '#' frame, which had stopped the
    // response time-out; whoever still waits needs it running again.
    std::function<void()> partialFrameFlushed;
    // The text of a flush, once per flush, before its debug records.
    std::function<void(const QString&)> textFlushed;
    // A "#DBUGS" record of a flush: its channel (0 when not a digit) and payload.
    std::function<void(int channel, const QString& payload)> debugRecord;
  };
  explicit trecclass(Deps deps);

  void AddByte(uint8_t b);
  void Dispatch();
  void ResetBuffer();
  // tmr2's handler.
  void FlushTimerTick();
  // tmr_debugdata_process's handler.
  void ShortResponseTimerTick();

  // Where what is handed up or flushed is recorded for the traffic monitor; none by default.
  void setTap(TrafficLog* tap) { tap_ = tap; }

  [[nodiscard]] int length() const { return length_; }
  [[nodiscard]] const Bytes300& buffer() const { return buf_; }

 private:
  void FlushToLog();
  // Picks the first "#DBUGS" record out of text and removes it (and all before it).
  void ParseDebugRecord(QByteArray& text);
  // Records what the buffer holds, and what it had no room for, on the tap.
  void TapReceived(const uint8_t* held, int length);
  [[nodiscard]] bool frameUnderWay() const;

  Deps d_;
  uint16_t length_ = 0;
  uint16_t expected_ = 0;
  uint16_t threshold_ = 0;
  uint8_t shortFlag_ = 0;
  bool byteSinceFlushTick_ = false;
  Bytes300 buf_{};
  TrafficLog* tap_ = nullptr;
  // Bytes that came after the buffer was full. The buffer drops them, but the
  // traffic monitor shows every byte received, so the tap gets them behind
  // the buffer's own when it is emptied.
  QByteArray overflow_;
};

}  // namespace gx

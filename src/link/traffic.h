#pragma once
// What crossed the line, for a person to read: every request and text line
// written to the port, and every response, text line or flushed remnant the
// receive assembler hands up, kept in a bounded ring so that a long session
// holds its memory flat. Recording copies the bytes and reads the clock,
// nothing more; decoding waits until someone looks.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/captionset.h"

namespace gx {

class Clock;

enum class TrafficDir : uint8_t { Sent, Received };

struct TrafficEntry {
  qint64 timeMs = 0;  // the PC clock, milliseconds since the epoch
  TrafficDir dir = TrafficDir::Sent;
  QByteArray bytes;
  // Empty, or one flag per byte: a non-zero flag marks a byte of the device
  // password (or one that gives it away, as a check byte over it does). The
  // monitor and its CSV show those as stars, since traces go to support.
  QByteArray secret;
};

class TrafficLog {
 public:
  static constexpr int kDefaultCapacity = 10000;
  explicit TrafficLog(Clock& clock, int capacity = kDefaultCapacity);

  void record(TrafficDir dir, const uint8_t* bytes, int length);
  // secret: empty, or the entry's flags per byte (see TrafficEntry).
  void record(TrafficDir dir, const QByteArray& bytes, const QByteArray& secret = {});
  // Forgets every entry; numbering goes on.
  void clear();

  // Entries are numbered from 0 in the order they came; the ring keeps
  // firstSeq() up to endSeq() - 1.
  [[nodiscard]] quint64 firstSeq() const { return end_ - quint64(count_); }
  [[nodiscard]] quint64 endSeq() const { return end_; }
  [[nodiscard]] int size() const { return count_; }
  [[nodiscard]] int capacity() const { return capacity_; }
  // The entry numbered seq, or nullptr once the ring let it go.
  [[nodiscard]] const TrafficEntry* bySeq(quint64 seq) const;

  // Told after every new entry and after a clear. Empty while no one watches.
  std::function<void()> changed;

 private:
  Clock& clock_;
  int capacity_;
  std::vector<TrafficEntry> ring_;  // grows up to capacity_, then wraps
  quint64 end_ = 0;
  int count_ = 0;
};

// ---- Decoding, for the monitor's columns.

enum class TrafficCheck : uint8_t {
  None,        // a text line has no check byte
  Ok,          // the check byte matches
  Bad,         // the check byte does not match
  Incomplete,  // a frame cut short: header or data missing
};

struct TrafficDecoded {
  bool frame = false;        // starts with '#' (and is no "#DBUGS" debug text)
  bool debugRecord = false;  // text holding a "#DBUGS" record
  uint8_t command = 0;       // a frame's command byte (valid when the frame has it)
  bool hasCommand = false;
  std::optional<uint32_t> address;  // a frame's address, when its 4 bytes are there
  int length = 0;                   // a frame's data length N (-1 when the field is cut short); a text's byte count
  TrafficCheck check = TrafficCheck::None;
  int dataStart = 0;  // the bytes the text column shows
  int dataSize = 0;
};

[[nodiscard]] TrafficDecoded decodeTraffic(const QByteArray& bytes);
// The shown bytes as text: code page 936, a dot for each control character
// and each byte that is no character.
[[nodiscard]] QString trafficText(const QByteArray& bytes, const TrafficDecoded& d);
// " 23 01 ..." without the leading blank.
[[nodiscard]] QString trafficHex(const QByteArray& bytes);

[[nodiscard]] QString trafficCommandName(const TrafficDecoded& d, Lang lang);
[[nodiscard]] QString trafficDirName(TrafficDir dir, Lang lang);
[[nodiscard]] QString trafficCheckName(TrafficCheck check, Lang lang);
[[nodiscard]] QString trafficAddress(const TrafficDecoded& d);  // 8 hex digits, or empty

// The command filter: choice 0 lets everything through; the others, in
// trafficFilterNames() order, one command, other frames, text, debug records.
[[nodiscard]] QStringList trafficFilterNames(Lang lang);
[[nodiscard]] bool trafficFilterMatches(int choice, const TrafficDecoded& d);
// The direction filter: 0 both, 1 sent, 2 received.
[[nodiscard]] QStringList trafficDirectionFilterNames(Lang lang);
[[nodiscard]] bool trafficDirectionMatches(int choice, TrafficDir dir);

// The columns, in order: their component names and headers.
inline constexpr int kTrafficColumns = 8;
[[nodiscard]] const char* trafficColumnName(int column);
[[nodiscard]] QString trafficColumnHeader(int column, Lang lang);
// One entry's cell text in a column; the password bytes it marks secret show as stars.
[[nodiscard]] QString trafficCell(const TrafficEntry& e, const TrafficDecoded& d, int column, Lang lang);
// The entries as CSV (UTF-8 with a byte-order mark, CR LF lines, a header
// line; cells quoted where they need it), the date in the time column.
[[nodiscard]] QByteArray trafficCsv(const std::vector<const TrafficEntry*>& entries, Lang lang);

}  // namespace gx

#pragma once
// The gateway simulator: plays the GX90 on the other end of the serial line.
// Pure device model: bytes in through receive(), answers out through send.
// Pacing on a wire (115200 baud) is the host's business (the pseudo-terminal
// server, or the in-process line on virtual time).
#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <vector>

namespace gx::sim {

// Faults the simulator can inject into its next answers.
enum class Fault {
  None,
  Silence,       // no answer at all
  BadCheck,      // answer with a wrong check byte
  WrongCommand,  // answer carries another command byte
  WrongAddress,  // answer carries another address
  SplitFrame,    // answer sent in two parts with a pause between them
  DropBytes,     // some bytes of the answer are lost
  Duplicate,     // the answer is sent twice, back to back
  StrayAck,      // a valid 0xA0 acknowledgement for the same address comes first, as
                 // a late feedback of an earlier write does
};

class Gateway {
 public:
  // Memory areas, by byte address.
  static constexpr uint32_t kParamBase = 0x0;  // 1132-byte parameter image
  static constexpr uint32_t kParamSize = 1132;
  static constexpr uint32_t kTerminalBase = 0x1000;  // KX-TH terminal records
  static constexpr uint32_t kSerialBase = 0x10000;   // KX-RS serial settings
  static constexpr uint32_t kHistoryBase = 0x40000;  // history records, 32 bytes each
  static constexpr uint32_t kAlarmBase = 0x50000;    // alarm records, 32 bytes each
  static constexpr uint32_t kMemorySize = 0x60000;

  // The records a fresh simulator holds end here, on every run.
  static inline const QDateTime kRecordLogEnd{QDate(2026, 1, 1), QTime(0, 0)};

  // With the record areas holding the log of kDefaultRecordSeed (recordlog.h).
  Gateway();

  // Bytes from the program, in any chunking.
  void receive(const QByteArray& bytes);
  // Answer pieces: the bytes, and the pause (ms) the host keeps before sending
  // them after the previous piece (0 for most; a split frame has a pause).
  std::function<void(const QByteArray& bytes, int pauseMs)> send;
  // Lets time pass for the device: while a debug channel is on it produces
  // its traffic (tagged lines and "#DBUGS" records). The host calls it
  // regularly with the elapsed milliseconds.
  void tick(int elapsedMs);
  // The device's own clock; the host sets where it reads the time.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // The time the device's clock shows (`now` and the offset a clock set left).
  [[nodiscard]] QDateTime deviceTime() const;

  // Memory.
  [[nodiscard]] QByteArray read(uint32_t address, int length) const;
  void write(uint32_t address, const QByteArray& bytes);

  // The record areas: the log a seed makes (three days of readings and the
  // alarms they raised), or erased as the erase command leaves them.
  void loadRecordLog(uint64_t seed);
  void eraseRecords();
  // Turns the terminal memory into a first-generation gateway's: the register
  // records of demoFirstGenTerminals() (firstgen.h), every other number empty.
  // Deleting a terminal then empties its register record.
  void loadFirstGenTerminals();
  [[nodiscard]] bool firstGeneration() const { return firstGen_; }

  // Settings and state.
  void setPassword(const QByteArray& password) { password_ = password; }
  [[nodiscard]] QByteArray password() const { return password_; }
  void setSilent(bool on) { silent_ = on; }
  [[nodiscard]] bool silent() const { return silent_; }
  // The next `times` answers carry the fault (times < 0: until cleared with Fault::None).
  void injectFault(Fault fault, int times = 1);
  // The next block write that covers address stores value there instead of
  // what it was sent, once, and still reports the block as taken: a gateway
  // that alters its image while storing it.
  void alterOnWrite(uint32_t address, uint8_t value) {
    alterAt_ = address;
    alterTo_ = value;
  }
  // Block writes that cover address are refused (verdict 0, nothing stored)
  // from now on: a gateway whose memory there has failed. -1 takes them again.
  void refuseWritesAt(int64_t address) { refuseAt_ = address; }
  // The IMEI the device information gives (15 digits).
  void setImei(const QByteArray& imei) { imei_ = imei; }
  [[nodiscard]] uint8_t debugMode() const { return debugMode_; }
  [[nodiscard]] uint8_t relayState() const { return relays_; }
  // What the live-readings query reports: temperature and humidity in signed
  // tenths, and the four digital inputs (bit 0 input 1).
  void setLiveReadings(int16_t temperatureTenths, int16_t humidityTenths, uint8_t inputs);

  // Every complete request the device has taken, for tests.
  [[nodiscard]] const std::vector<QByteArray>& requests() const { return requests_; }
  // Forgets them (a long run keeps only what it still looks at).
  void clearRequests() { requests_.clear(); }

 private:
  void takeFrame(const QByteArray& frame);
  void takeLine(const QByteArray& text);
  void answerFrame(uint8_t command, uint32_t address, const QByteArray& data);
  void answer(QByteArray bytes, bool isFrame);
  void emitPiece(const QByteArray& bytes, int pauseMs);
  Fault takeFault(bool isFrame);
  void emitTraffic();
  void resetParameters();
  void clearTerminal(int number);
  [[nodiscard]] QByteArray currentValueTable() const;

  QByteArray password_ = "9068";
  bool silent_ = false;
  uint8_t debugMode_ = 0;
  uint8_t relays_ = 0;
  std::vector<QByteArray> requests_;
  std::vector<uint8_t> memory_;
  QByteArray pending_;
  Fault fault_ = Fault::None;
  int faultTimes_ = 0;
  qint64 clockOffsetMs_ = 0;
  int trafficMs_ = 0;
  int pendingIdleMs_ = 0;
  int sinceTrafficMs_ = 1 << 20;  // long ago
  int sinceOutputMs_ = 1 << 20;
  unsigned trafficSeq_ = 0;
  int64_t valueClockMs_ = 0;  // device time the terminals' current values have drifted for
  int16_t temperature_ = 235;
  int16_t humidity_ = 456;
  uint8_t inputs_ = 0x05;
  bool firstGen_ = false;
  int64_t alterAt_ = -1;
  uint8_t alterTo_ = 0;
  int64_t refuseAt_ = -1;
  QByteArray imei_ = "861234050012345";
};

}  // namespace gx::sim

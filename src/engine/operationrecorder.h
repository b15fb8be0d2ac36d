#pragma once
// What the gateway operations tell the gateway log: which gateway (as it
// named itself in its device information), what was done on which port, how
// it ended and, for the parameter transfers, the image. The log lives above
// the workflows; they see only this interface, handed in by the program's
// assembly, and go on whatever becomes of the report.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace gx {

// The gateway's own word on who it is (device information, 0x05).
struct GatewayIdentity {
  QString imei;
  QString model;
  QString version;
  // A gateway that gives no IMEI is never taken for another one.
  [[nodiscard]] bool identified() const { return !imei.isEmpty(); }
};

// The operations the log keeps. The names are stored: append only.
enum class Operation : uint8_t {
  Read,            // the parameter image read
  Backup,          // the image a safe write read and kept before writing
  Write,           // the parameter image written (plain or safe)
  Verify,          // the image read back or compared with a file
  Restore,         // a safe write of an image taken from the log
  PasswordChange,  // the device password changed (the passwords are never reported)
  ClockSet,        // the gateway's clock set from this computer's
  Erase,           // history or alarm records erased
  TerminalWrite,   // a terminal's configuration written
};

enum class OperationOutcome : uint8_t {
  Success,
  Refused,  // the gateway or the user refused: nothing was done
  Failed,   // stopped at step `failedStep`
  TimedOut,
};

struct OperationReport {
  Operation operation = Operation::Read;
  OperationOutcome outcome = OperationOutcome::Success;
  int failedStep = 0;  // 1-based step an operation failed at; 0 when it did not fail
  QString port;
  GatewayIdentity identity;
  QString message;  // the outcome in a line, as the user saw it
  QString detail;   // what else belongs to it: a terminal number, a backup file, a restored record
  // The full 1132-byte image for reads, backups, writes, verifies and
  // restores; empty for the others.
  QByteArray image;
  // What the gateway held before a write or restore (the image the changes run from); may be empty.
  QByteArray previous;
};

class OperationRecorder {
 public:
  virtual ~OperationRecorder() = default;
  // Keeps the report. Never throws and never blocks the operation: a report
  // that cannot be kept where it should is kept locally, and warning() says so.
  virtual void record(const OperationReport& report) = 0;
  // The last word on a report that did not go where it should, in the
  // recorder's language; empty when the last one did.
  [[nodiscard]] virtual QString warning() const = 0;
};

}  // namespace gx

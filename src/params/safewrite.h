#pragma once
// Safe parameter writes. Before "Save Gateway Settings" (Button7) writes the
// image, the gateway's current image is read, the fields that will change
// are shown and the user is asked; a backup profile of what was read is kept;
// after the write the image is read back and compared byte for byte. Each
// step can be switched off; with all three off Start() is the plain write.
//
// Widget-free: the window, the command line and tests drive the same
// sequence over a CommForm whose homepage_r and homepage_w slots are filled,
// with their own fields, dialogs and caption lookup. Usage:
//
//   params::SafeWriter w(comm, labels, profiles::WriteBackupProfile...);
//   w.steps = params::LoadSafeWriteSteps(prefs);      // all on by default
//   w.folders = AppFolders::standard("config");       // where backups go
//   w.finished = [](const params::SafeWriteResult& r) { ... };
//   w.Start();   // gathers the pages, then read, diff/ask, backup, write, read back, compare
//
// Questions go through Dialogs::askTable (the changes) and askYesNo; the
// outcome is shown through Dialogs as well, and handed to `finished`.
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "base/appfolders.h"
#include "base/captionset.h"
#include "engine/operationrecorder.h"
#include "params/image.h"

namespace gx {
class CommForm;
class UserPrefs;
}  // namespace gx

namespace gx::params {

// What a person knows a control by, from the window's tables, without the window.
class FieldLabels {
 public:
  virtual ~FieldLabels() = default;
  // The control's caption ("Gateway Device ID"), or the name where it has none.
  [[nodiscard]] virtual QString caption(const QString& control, Lang lang) const = 0;
  // The caption of the page the control sits on; empty for none.
  [[nodiscard]] virtual QString page(const QString& control, Lang lang) const = 0;
  // A combo's items; empty for a control without items.
  [[nodiscard]] virtual QStringList items(const QString& combo, Lang lang) const = 0;
};

// Which steps run around a write; remembered in the user's choices under "safeWrite/".
struct SafeWriteSteps {
  bool diff = true;    // read first, show the changes, ask
  bool backup = true;  // keep a profile of what was read
  bool verify = true;  // read back and compare
  [[nodiscard]] bool any() const { return diff || backup || verify; }
  bool operator==(const SafeWriteSteps&) const = default;
};
[[nodiscard]] SafeWriteSteps LoadSafeWriteSteps(const UserPrefs& prefs);
void SaveSafeWriteSteps(UserPrefs& prefs, const SafeWriteSteps& steps);
// The steps' captions in the settings dialog, in the order diff, backup, verify.
[[nodiscard]] QStringList SafeWriteStepCaptions(Lang lang);
[[nodiscard]] QString SafeWriteSettingsTitle(Lang lang);

// One shown value that differs between two images.
struct FieldChange {
  QString field;    // the control's component name; empty for bytes no control holds
  QString page;     // caption of its page
  QString caption;  // what the user knows it by
  QString before;   // value in the first image (the gateway's now; or what was written)
  QString after;    // value in the second (what will be written; or what was read back)
  int offset = 0;   // the field's bytes in the image
  int size = 0;
  bool operator==(const FieldChange&) const = default;
};

// The changes as JSON, each {field, page, caption, before, after}: what the
// command line prints and the gateway log keeps.
[[nodiscard]] QJsonArray ChangesJson(const QList<FieldChange>& changes);

// Every shown value that differs, in image order. Bytes that differ without
// changing any shown value (past a text's end, unused flag bits) still name
// their field, with the bytes in hexadecimal; bytes of no field are named by offset.
[[nodiscard]] QList<FieldChange> DiffImages(const ImageBytes& before, const ImageBytes& after,
                                            const FieldLabels& labels, Lang lang);
// Every value the image shows, in image order, each control once (where a
// read shows it), with before and after both its value: a report of what a
// gateway holds rather than of a change.
[[nodiscard]] QList<FieldChange> ImageValues(const ImageBytes& image, const FieldLabels& labels, Lang lang);
// The diff as the rows of a table: page, caption, old, new.
[[nodiscard]] QList<QStringList> ChangeRows(const QList<FieldChange>& changes);

// The device ID held in the image (offset 4, the "Gateway Device ID" field).
[[nodiscard]] int DeviceIdOf(const ImageBytes& image);
// backup_<deviceid>_<yyyyMMdd-HHmmss>.xml; copy 2 and on add _<copy> before ".xml".
[[nodiscard]] QString BackupFileName(int deviceId, const QDateTime& at, int copy = 1);
// Claims a backup name in folder that no file holds: the plain name, else the
// next free copy. An empty file takes the name at once, so that a second
// write in the same second, of this program or another, cannot take it too.
// The path, or empty with the platform's reason in why.
[[nodiscard]] QString ClaimBackupPath(const QString& folder, int deviceId, const QDateTime& at, QString& why);

// How a safe write ended.
enum class SafeWriteEnd : uint8_t {
  Verified,      // written, read back and equal
  Written,       // written (no verify asked for)
  Mismatch,      // written, but the read-back differs (mismatches)
  Declined,      // the user said no to the changes: nothing written
  Unchanged,     // nothing to change, and the user chose not to write anyway
  BackupFailed,  // the backup could not be written and the user chose not to go on (or was not asked)
  Refused,       // a page value cannot be gathered: nothing read or written
  Failed,        // a transfer stopped (time-out, refused block, closed port); it said why
};

struct SafeWriteResult {
  SafeWriteEnd end = SafeWriteEnd::Failed;
  QList<FieldChange> changes;     // from the gateway's image to the written one
  QList<FieldChange> mismatches;  // from the written image to the one read back
  QString backupPath;             // empty when none was written
  QString backupFailure;          // "PATH: reason" when the backup could not be kept
  bool wroteImage = false;        // all five blocks were accepted
};

// Writes the profile of an image read from the gateway to path, atomically;
// the platform's reason on failure, empty on success.
using BackupWriter = std::function<QString(const QString& path, const ImageBytes& read)>;

class SafeWriter {
 public:
  SafeWriter(CommForm& comm, const FieldLabels& labels, BackupWriter backup);
  ~SafeWriter();
  SafeWriter(const SafeWriter&) = delete;
  SafeWriter& operator=(const SafeWriter&) = delete;

  SafeWriteSteps steps;
  AppFolders folders;  // backups go to folders.forSaving()
  // A backup that cannot be kept asks whether to write without one; false:
  // the write ends there (BackupFailed) with nothing asked.
  bool askWithoutBackup = true;
  std::function<void(const SafeWriteResult&)> finished;
  // The gateway log: the run's backup, write and read-back go to it with
  // their images; null records nothing.
  OperationRecorder* recorder = nullptr;
  GatewayIdentity identity;  // what the gateway said of itself before the run
  QString port;
  Operation operation = Operation::Write;  // Restore for a version taken back from the log

  // Button7. Passes the monitor gate, locks the window and runs the steps;
  // with every step off it is exactly the plain write.
  void Start();
  [[nodiscard]] bool running() const { return stage_ != Stage::Idle; }

 private:
  enum class Stage : uint8_t { Idle, ReadingCurrent, Writing, ReadingBack };
  void CurrentRead(bool complete);
  void Written(bool complete);
  void ReadBack(bool complete);
  // Gathers the pages over base; false (and the error shown) when a value does not fit.
  [[nodiscard]] bool Gather(const ImageBytes& base, ImageBytes& out);
  void WriteNow(const ImageBytes& base);
  void ShowOutcome();
  void Finish(SafeWriteEnd end);
  void Record(Operation op, OperationOutcome outcome, int step, const QString& detail, const ImageBytes* image,
              const ImageBytes* previous) const;
  // "\nBackup of the settings read before the write: PATH", or nothing without a backup.
  [[nodiscard]] QString BackupLine() const;
  // Runs fn once the handler that reported a transfer's end has returned.
  void Later(void (SafeWriter::*fn)(bool), bool complete);

  CommForm& comm_;
  const FieldLabels& labels_;
  BackupWriter backup_;
  Stage stage_ = Stage::Idle;
  SafeWriteSteps running_;  // the steps of the run under way
  ImageBytes written_{};
  ImageBytes current_{};  // what the gateway held before the write
  bool haveCurrent_ = false;
  ImageBytes readBack_{};
  SafeWriteResult result_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reads the gateway's image without touching the pages; done gets the image,
// or nothing when the read stopped (it said why and released the window).
void ReadImageOnly(CommForm& comm, std::function<void(std::optional<ImageBytes>)> done);

}  // namespace gx::params

#pragma once
// The site file: one whole installation in one file. The gateway's parameter
// image and identity, every configured KX-TH terminal record, the KX-RS
// serial settings that are set, the terminals' current values, when each part
// was read, a site name and free notes. Images and records are kept as hex so
// that a file written back reproduces every byte the gateway held.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "base/captionset.h"
#include "engine/operationrecorder.h"
#include "params/image.h"
#include "terminals/kx2.h"

namespace gx::site {

// The form this program writes; a file of a higher form is refused unread.
inline constexpr int kSiteFormat = 1;
inline constexpr char kSiteRoot[] = "gx90site";

// A terminal's last reported temperature and humidity, in tenths.
struct CurrentValue {
  int16_t temperature = 0;
  int16_t humidity = 0;
  friend bool operator==(const CurrentValue&, const CurrentValue&) = default;
};

struct Terminal {
  int number = 0;  // 1 to 100
  kx2::Record record{};
  std::optional<CurrentValue> current;
  friend bool operator==(const Terminal&, const Terminal&) = default;
};

struct SerialSetting {
  int number = 0;  // 1 to 100
  uint8_t setting = 0;
  friend bool operator==(const SerialSetting&, const SerialSetting&) = default;
};

struct Site {
  QString name;
  QString notes;
  QString installer;
  GatewayIdentity identity;
  QString signal;
  QDateTime gatewayClock;  // what the gateway's clock said when it was read; invalid if not read
  QDateTime gatewayReadAt, terminalsReadAt, serialReadAt, valuesReadAt;  // this computer's time
  params::ImageBytes image{};
  std::vector<Terminal> terminals;    // configured ones only, by number
  std::vector<SerialSetting> serial;  // set ones only (not 0xFF), by number

  [[nodiscard]] const Terminal* terminal(int number) const;
  [[nodiscard]] const SerialSetting* serialOf(int number) const;
};

// Why a file is no site this program can take.
struct SiteError {
  enum class Kind : uint8_t { Unreadable, WrongKind, Damaged, TooNew };
  Kind kind = Kind::Damaged;
  int line = 0;  // the line of the element at fault; 0 when none applies
  QString key;   // the element at fault; empty when none applies
  QString en, cn;
  [[nodiscard]] QString message(Lang lang) const;
};

using ReadResult = std::variant<Site, SiteError>;

// The file's bytes: the profiles' XML form, UTF-8 texts, ISO times with their offset.
[[nodiscard]] QByteArray WriteSite(const Site& site);
// Parses bytes written by WriteSite (or by hand): every key is checked before
// anything is returned.
[[nodiscard]] ReadResult ParseSite(const QByteArray& bytes);

// The whole file or nothing (an earlier file stays as it was); the platform's
// reason on failure, empty on success.
[[nodiscard]] QString SaveSite(const QString& path, const Site& site);
[[nodiscard]] ReadResult LoadSite(const QString& path);

}  // namespace gx::site

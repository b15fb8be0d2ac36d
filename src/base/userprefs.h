#pragma once
// Small choices the program remembers from one run to the next (the last
// port opened). The shipped program keeps them in the user's settings;
// tests and scenarios keep them in memory and never touch the user's.
#include <QHash>
#include <QString>

namespace gx {

class UserPrefs {
 public:
  virtual ~UserPrefs() = default;
  [[nodiscard]] virtual QString text(const QString& key) const = 0;
  virtual void setText(const QString& key, const QString& value) = 0;
};

// QSettings in INI form, user scope, "gx90/gx90config" (on Linux
// ~/.config/gx90/gx90config.ini unless QSettings::setPath moves it).
class SettingsPrefs final : public UserPrefs {
 public:
  [[nodiscard]] QString text(const QString& key) const override;
  void setText(const QString& key, const QString& value) override;
};

class MemoryPrefs final : public UserPrefs {
 public:
  [[nodiscard]] QString text(const QString& key) const override { return values.value(key); }
  void setText(const QString& key, const QString& value) override { values.insert(key, value); }
  QHash<QString, QString> values;
};

}  // namespace gx

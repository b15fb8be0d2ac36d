/*
 * Reads and writes remembered text values through QSettings, opening a fresh settings object for
 * every call.
 */
#include "base/userprefs.h"

#include <QSettings>

namespace gx {

namespace {
QSettings open() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("gx90"), QStringLiteral("gx90config"));
}
}  // namespace

QString SettingsPrefs::text(const QString& key) const { return open().value(key).toString(); }

void SettingsPrefs::setText(const QString& key, const QString& value) {
  QSettings s = open();
  s.setValue(key, value);
  // Flushes the change to storage before returning.
  s.sync();
}

}  // namespace gx

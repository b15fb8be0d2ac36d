/*
 * Writes status text to the window's status panes. ShowFileDone puts a finished-file message with
 * the absolute native path into rzstspn3. The tshowinf methods write receive status and step
 * progress into rzstspn2, and progress also drives the pb1 bar.
 */
#include "engine/showinf.h"

#include <QDir>
#include <QFileInfo>

#include "base/fields.h"

namespace gx {

void ShowFileDone(FieldAccess& fields, const Captions& captions, Txt done, const QString& path) {
  fields.setText(QStringLiteral("rzstspn3"),
                 captions(done).arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

void tshowinf::ShowReceiveStatus(const QString& text) {
  fields_.setText(QStringLiteral("rzstspn2"), QStringLiteral("receive data status:") + text);
}

void tshowinf::ShowProgress(const QString& course, int step, const QString& status, int total) {
  fields_.setText(QStringLiteral("rzstspn2"), QStringLiteral("courses:") + course + QStringLiteral(" process:") +
                                                  QString::number(step) + QLatin1Char('/') + QString::number(total) +
                                                  QStringLiteral(" status:") + status);
  // The percentage uses integer division, so step 3 of 8 shows 37. A total of zero leaves the bar
  // unchanged instead of dividing by zero.
  if (total > 0) fields_.setValue(QStringLiteral("pb1"), step * 100 / total);
}

}  // namespace gx

#include "base/atomicfile.h"

#include <QSaveFile>
#include <cerrno>

namespace gx {

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
  // The explicit flush matters: commit() flushes too but ignores a short
  // write (a full disk, a size limit) and would rename a cut-off file into place.
  QSaveFile file(path);
  QString why;
  if (!file.open(QIODevice::WriteOnly)) {
    why = file.errorString();
  } else if (file.write(bytes) != bytes.size() || !file.flush()) {
    const int err = errno;
    why = file.error() == QFileDevice::NoError || file.errorString() == QLatin1String("Unknown error")
              ? qt_error_string(err)
              : file.errorString();
    file.cancelWriting();
  } else if (!file.commit()) {
    why = file.errorString();
  } else {
    return {};
  }
  if (why.isEmpty()) why = qt_error_string(-1);
  return why;
}

}  // namespace gx

#pragma once
// Writing a whole file so that a reader sees the old content or the new one,
// never a part of it.
#include <QByteArray>
#include <QString>

namespace gx {

// Writes bytes beside path and renames the result over it only when complete.
// Returns the platform's reason on failure (any earlier file stays as it
// was), an empty text on success.
[[nodiscard]] QString writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace gx

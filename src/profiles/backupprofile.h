#pragma once
// The backup a safe write keeps: the gateway profile of the image it read
// before writing, in the file form "Export Gateway Profile" writes plus the
// backup's own keys for the image fields no gateway key holds, so that
// "Load Gateway Profile" takes every byte a control holds back.
#include <QByteArray>

#include "base/captionset.h"
#include "params/image.h"
#include "params/safewrite.h"

namespace gx {
class FieldAccess;
class Dialogs;
}  // namespace gx

namespace gx::profiles {

// The profile a read of image followed by an export would write, with the
// backup's own keys: the pages
// reset as a read resets them and the image shown on them, over a copy;
// keys outside the image come from fields as they are. fields is not changed.
[[nodiscard]] QByteArray ImageProfileBytes(const params::ImageBytes& image, FieldAccess& fields, Dialogs& dialogs,
                                           const params::FieldLabels& labels, Lang lang);

// The safe write's backup step over these: writes the file atomically.
[[nodiscard]] params::BackupWriter BackupProfileWriter(FieldAccess& fields, Dialogs& dialogs,
                                                       const params::FieldLabels& labels, const Captions& captions);

}  // namespace gx::profiles

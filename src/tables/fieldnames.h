#pragma once
// Every name the window's fields answer to, from the window tables: what a
// name used anywhere else (parameter image, reset list, profile keys, wiring,
// the engine) must be one of.
#include <QHash>
#include <QSet>
#include <QString>

#include "base/fields.h"

namespace gx::ui {

// Controls of the control tables, pages, navigation groups and buttons, and
// each grid column as "grid.column".
[[nodiscard]] const QSet<QString>& windowFieldNames();

// Each control without a caption of its own, and the captioned control
// (label or check box) that stands before it on its line, as laid out.
[[nodiscard]] const QHash<QString, QString>& captionBeside();

// Each control followed on its line by a hint that states a range of values
// ("(0-65535Seconds,default 60)", "(1~9times,default 3)"), and that range.
[[nodiscard]] const QHash<QString, StatedRange>& statedRanges();

// The first range "A-B" or "A~B" a caption states, in either language's form.
[[nodiscard]] std::optional<StatedRange> rangeInCaption(const QString& caption);

}  // namespace gx::ui

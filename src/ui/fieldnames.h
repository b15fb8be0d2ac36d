#pragma once
// Every name the window's fields answer to, from the window tables: what a
// name used anywhere else (parameter image, reset list, profile keys, wiring,
// the engine) must be one of.
#include <QHash>
#include <QSet>
#include <QString>

namespace gx::ui {

// Controls of the control tables, pages, navigation groups and buttons, and
// each grid column as "grid.column".
[[nodiscard]] const QSet<QString>& windowFieldNames();

// Each control without a caption of its own, and the captioned control
// (label or check box) that stands before it on its line, as laid out.
[[nodiscard]] const QHash<QString, QString>& captionBeside();

}  // namespace gx::ui

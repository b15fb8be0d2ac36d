#pragma once
// The window's data grids: built from the grid tables, captioned by the
// caption passes, set up by the window set-up.
#include "base/captionset.h"

class QObject;
class QWidget;

namespace gx {
class WidgetFields;
}

namespace gx::ui {

struct ControlDef;
class GridModel;

// The models of every grid the tables know, owned by owner until a grid view takes its model.
void makeGridModels(WidgetFields& fields, QObject* owner);
// The view of the grid a control row names, over the model made for it.
[[nodiscard]] QWidget* makeGrid(const ControlDef& def, WidgetFields& fields);
// The model behind a grid of the window, or nullptr.
[[nodiscard]] GridModel* gridModel(const WidgetFields& fields, const char* grid);
// The grid part of a caption pass: column and band captions, fixed cells.
void applyGridCaptions(WidgetFields& fields, const Captions& captions);
// Grid rows and pre-filled cells of the window set-up, with the field
// defaults that belong to the same steps.
void setUpGrids(WidgetFields& fields, const Captions& captions);

}  // namespace gx::ui

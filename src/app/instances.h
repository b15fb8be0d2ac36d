#pragma once

namespace gx {
class CommForm;
}

namespace gx::app {

// Creates one instance of every command object that exists so far, in the
// fixed creation order, into the communication form's registry. Called once,
// right after the form is made.
void CreateCommandObjects(CommForm& comm);

}  // namespace gx::app

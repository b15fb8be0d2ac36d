/*
 * Defines the registry's destructor, which deletes the command objects it owns.
 */
#include "engine/commandregistry.h"

namespace gx {

CommandRegistry::~CommandRegistry() = default;

}  // namespace gx

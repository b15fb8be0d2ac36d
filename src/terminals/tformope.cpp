// The constructor; the second-generation operations are in terminallist.cpp,
// the first-generation ones in firstgenlist.cpp.
#include "terminals/tformope.h"

namespace gx {

tformope::tformope(CommForm& form) : form_(form) {}

}  // namespace gx

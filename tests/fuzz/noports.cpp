// The fuzz programs build the engine anew for every input, thousands of
// times; the system's port enumeration (a walk through the device tree)
// would take most of each run. This definition is linked ahead of the link
// library's, which is then never pulled in; a link that needs that library's
// port list for something else fails loudly with a duplicate symbol.
#include <QStringList>

#include "link/portlist.h"

namespace gx {

QStringList listSystemPorts() { return {QStringLiteral("sim0")}; }

}  // namespace gx

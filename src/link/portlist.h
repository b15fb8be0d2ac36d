#pragma once
#include <QStringList>
#include <functional>

class QObject;

namespace gx {
// The serial ports this PC offers, by system name (ttyS0, ttyUSB0, ...).
[[nodiscard]] QStringList listSystemPorts();
// The same listed on another thread (device enumeration takes a while, and
// the window need not wait for it); done gets the list on context's thread,
// unless context is gone by then.
void listSystemPortsLater(QObject* context, std::function<void(const QStringList&)> done);
}  // namespace gx

#pragma once
// With several gateways in one run, each gets its own output file and backup
// folder, told apart by a label made from its port's path.
#include <QString>
#include <QStringList>
#include <optional>

namespace gx::cli {

// One label per port, in the order given: the last part of the port's path
// (ttyUSB0 for /dev/ttyUSB0), with as many parts before it, joined by '-',
// as it takes to tell it from the other ports (north-tty and south-tty for
// /dev/gx90/north/tty and /dev/gx90/south/tty).
[[nodiscard]] QStringList PortLabels(const QStringList& ports);

// Two ports whose labels are the same, letter case aside (their files would
// still meet on a FAT stick); nothing when every label differs.
struct PortClash {
  QString first, second, label;
};
[[nodiscard]] std::optional<PortClash> FindPortClash(const QStringList& ports);

}  // namespace gx::cli

#pragma once
// QSerialPort's open errors as PortFailure. QSerialPort reports a port that
// another program holds (its lock file, or the exclusive mode a program set)
// as a permission error too; whether this user may read and write the
// device file tells the two apart.
#include <QSerialPort>
#include <QString>

#include "link/portfailure.h"

namespace gx {

[[nodiscard]] PortFailure portFailureOf(QSerialPort::SerialPortError error, bool mayReadWrite);

// Whether this user may read and write the named port's device file (a name
// without a path is looked up under /dev). Always true where ports have no
// file permissions.
[[nodiscard]] bool mayReadWritePort(const QString& name);

}  // namespace gx

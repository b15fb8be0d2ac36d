#include "link/portlist.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSerialPortInfo>
#include <QThreadPool>

namespace gx {

QStringList listSystemPorts() {
  QStringList names;
  const auto ports = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& p : ports) names << p.portName();
  return names;
}

void listSystemPortsLater(QObject* context, std::function<void(const QStringList&)> done) {
  // The application waits for the global pool as it ends, so the listing
  // never outlives it; the context is looked at on its own thread only.
  QThreadPool::globalInstance()->start([context = QPointer<QObject>(context), done = std::move(done)] {
    const QStringList ports = listSystemPorts();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, done, ports] {
          if (context) done(ports);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace gx

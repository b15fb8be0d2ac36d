#include <QSerialPort>

#include "link/serialfailure.h"
#include "link/serialline.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace gx {

PortFailure portFailureOf(QSerialPort::SerialPortError error, bool mayReadWrite) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return PortFailure::NoSuchPort;
    case QSerialPort::PermissionError:
      return mayReadWrite ? PortFailure::InUse : PortFailure::NoPermission;
    default:
      return PortFailure::Other;
  }
}

bool mayReadWritePort(const QString& name) {
#ifdef Q_OS_UNIX
  // Where QSerialPort looks for a name without a path.
  const QString path = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
  return ::access(path.toLocal8Bit().constData(), R_OK | W_OK) == 0;
#else
  Q_UNUSED(name);
  return true;
#endif
}

namespace {

class QtSerialLine final : public SerialLine {
 public:
  QtSerialLine() {
    QObject::connect(&port_, &QSerialPort::readyRead, [this] {
      const QByteArray bytes = port_.readAll();
      if (!bytes.isEmpty() && onBytes) onBytes(bytes);
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
      // A vanished device makes QSerialPort report these again and again;
      // the first one ends the connection.
      if (!port_.isOpen()) return;
      if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError ||
          e == QSerialPort::PermissionError) {
        const QString why = port_.errorString();
        port_.close();
        // A failed write is reported from inside write(): the loss is told
        // once the writer has returned, as a failure found later would be.
        if (writing_)
          QMetaObject::invokeMethod(
              &port_, [this, why] { lost(why); }, Qt::QueuedConnection);
        else
          lost(why);
      }
    });
  }
  bool open(const QString& name) override {
    port_.setPortName(name);
    port_.setBaudRate(QSerialPort::Baud115200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
      error_ = port_.errorString();
      failure_ = portFailureOf(port_.error(), mayReadWritePort(name));
      return false;
    }
    failure_ = PortFailure::Other;
    // Pseudo-terminals refuse modem lines; that is no reason to fail.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
    return true;
  }
  void close() override {
    if (port_.isOpen()) port_.close();
  }
  bool isOpen() const override { return port_.isOpen(); }
  void write(const QByteArray& bytes) override {
    if (!port_.isOpen()) return;
    port_.write(bytes);
    // QSerialPort writes on its next turn of the event loop, behind whatever
    // is queued there, painting included; the request is due now.
    writing_ = true;
    port_.flush();
    writing_ = false;
  }
  QString errorString() const override { return error_; }
  PortFailure openFailure() const override { return failure_; }

 private:
  void lost(const QString& why) {
    if (onLost) onLost(why);
  }

  QSerialPort port_;
  bool writing_ = false;
  QString error_;
  PortFailure failure_ = PortFailure::Other;
};

}  // namespace

std::unique_ptr<SerialLine> makeQtSerialLine() { return std::make_unique<QtSerialLine>(); }

}  // namespace gx

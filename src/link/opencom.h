#pragma once
// The port object: lists the system's ports, opens and closes the chosen
// one and writes to it. It shows nothing: it reports what happened to the
// port, and the engine decides what the user sees.
#include <QString>
#include <QStringList>
#include <functional>

#include "link/portfailure.h"

namespace gx {

class SerialLine;
class TrafficLog;

class topencom {
 public:
  explicit topencom(SerialLine& line);

  // The serial ports this PC offers, by system name.
  [[nodiscard]] QStringList ListPorts() const;
  // Opens the named port; reports opened or openFailed.
  void Open(const QString& name);
  // Closes the port when open; reports closed.
  void Close();
  [[nodiscard]] bool isOpen() const { return open_; }
  // The name of the port last opened (or tried).
  [[nodiscard]] const QString& portName() const { return name_; }
  // secret: empty, or one flag per byte marking password bytes for the tap.
  void write(const QByteArray& bytes, const QByteArray& secret = {});
  // Where what is written is recorded for the traffic monitor; none by default.
  void setTap(TrafficLog* tap) { tap_ = tap; }
  // The system's port list; tests put their own lists here.
  std::function<QStringList()> portLister;

  std::function<void()> opened;
  std::function<void()> closed;
  // The port is still closed; the line's reason and what kind of failure it was.
  std::function<void(const QString& reason, PortFailure kind)> openFailed;
  // The open port went away (unplugged) and is now closed; the line's reason.
  std::function<void(const QString& reason)> lost;

 private:
  void onLost(const QString& why);

  SerialLine& line_;
  bool open_ = false;
  QString name_;
  TrafficLog* tap_ = nullptr;
};

}  // namespace gx

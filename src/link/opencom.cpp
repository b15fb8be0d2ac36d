#include "link/opencom.h"

#include "link/portlist.h"
#include "link/serialline.h"
#include "link/traffic.h"

namespace gx {

topencom::topencom(SerialLine& line) : line_(line) {
  line_.onLost = [this](const QString& why) { onLost(why); };
}

QStringList topencom::ListPorts() const { return portLister ? portLister() : listSystemPorts(); }

void topencom::Open(const QString& name) {
  if (open_) return;
  name_ = name;
  if (!line_.open(name_)) {
    if (openFailed) openFailed(line_.errorString(), line_.openFailure());
    return;
  }
  open_ = true;
  if (opened) opened();
}

void topencom::Close() {
  if (!open_) return;
  line_.close();
  open_ = false;
  if (closed) closed();
}

void topencom::write(const QByteArray& bytes, const QByteArray& secret) {
  if (!open_) return;
  line_.write(bytes);
  if (tap_) tap_->record(TrafficDir::Sent, bytes, secret);
}

void topencom::onLost(const QString& why) {
  // The device went away under an open port. A command that waits for an
  // answer ends in its time-out as usual.
  if (!open_) return;
  line_.close();
  open_ = false;
  if (lost) lost(why);
}

}  // namespace gx

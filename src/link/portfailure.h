#pragma once
// Why a serial port would not open, told apart where the user can act on it.
#include <cstdint>

namespace gx {

enum class PortFailure : uint8_t {
  Other,         // the system's reason is all there is to say
  NoSuchPort,    // nothing by that name: unplugged or mistyped
  NoPermission,  // this user may not use the device
  InUse,         // another program holds the port
};

}  // namespace gx

// One UDP datagram with both its ends.
#pragma once

#include "duvu/common/buf/buffer.h"

namespace duvu::protocol {

struct Packet {
  buf::Buffer Payload;
  net::Destination Source;
  net::Destination Target;
};

}  // namespace duvu::protocol

// What the two directions of one Vision connection know together: whose it is, and what they have seen of the
// TLS handshake that it carries.
#pragma once

#include "duvu/common/buf/multi_buffer.h"
#include "duvu/common/log/log.h"
#include "duvu/common/uuid/uuid.h"

namespace duvu::proxy::vision {

struct TrafficState {
  uuid::UUID UserUUID;
  log::SessionID Session;

  // Buffers still to be looked at, of both directions together.
  int NumberOfPacketToFilter = 8;
  // A hello of either side was seen; a server's was; it chose TLS 1.3 with a full-length tag.
  bool IsTLS = false;
  bool IsTLS12orAbove = false;
  bool EnableDirectCopy = false;

  uint16_t Cipher = 0;
  size_t RemainingServerHello = 0;
};

// Looks for the inner handshake in payload of either direction, for as long as there are buffers to filter.
void VisionFilterTls(const buf::MultiBuffer& payload, TrafficState& state);

}  // namespace duvu::proxy::vision

// BLAKE2s in its keyed mode (RFC 7693), with a digest of 16 bytes. The plain hash is in hash.h.
#pragma once

#include <array>

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

// The key has 1 to 32 bytes.
std::array<uint8_t, 16> Blake2sMac(ByteView key, ByteView data);

}  // namespace duvu::crypto

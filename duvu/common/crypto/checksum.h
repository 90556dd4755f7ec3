// Checksums that wire formats ask for. None of them resists an attacker.
#pragma once

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

// Each goes on from an earlier result when given one.
uint32_t Crc32(ByteView data, uint32_t previous = 0);  // IEEE 802.3
uint64_t Crc64(ByteView data, uint64_t previous = 0);  // ECMA-182, as in XZ
uint32_t Fnv1a32(ByteView data, uint32_t previous = 0x811c9dc5);

}  // namespace duvu::crypto

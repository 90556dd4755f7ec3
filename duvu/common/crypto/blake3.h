// BLAKE3 in its three modes. Portable code, meant for keys and other short inputs. Each function fills
// `out`, whatever its length; a shorter output is a prefix of a longer one.
#pragma once

#include <string_view>

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

void Blake3(ByteSpan out, ByteView data);

// The key has 32 bytes.
void Blake3Keyed(ByteSpan out, ByteView key, ByteView data);

void Blake3DeriveKey(ByteSpan out, std::string_view context, ByteView material);

}  // namespace duvu::crypto

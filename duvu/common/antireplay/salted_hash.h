// The hash behind the filters. Its secret salt keeps clients from choosing values that collide.
#pragma once

#include <bit>

#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/random.h"

namespace duvu::antireplay {

inline std::array<uint64_t, 4> SaltedHash(ByteView value) {
  static const auto salt = crypto::RandomArray<16>();
  return std::bit_cast<std::array<uint64_t, 4>>(crypto::Sha256().Write(salt).Write(value).Sum());
}

}  // namespace duvu::antireplay

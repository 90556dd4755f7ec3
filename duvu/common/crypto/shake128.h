// SHAKE128 (FIPS 202) as an endless stream that is read piece by piece; OpenSSL 3.0 squeezes only once.
#pragma once

#include <array>

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

class Shake128 {
 public:
  explicit Shake128(ByteView input);

  // The next bytes of the output.
  void Read(ByteSpan out);

 private:
  void Absorb(size_t position, uint8_t byte);

  std::array<uint64_t, 25> lanes_{};
  size_t position_ = 0;
};

}  // namespace duvu::crypto

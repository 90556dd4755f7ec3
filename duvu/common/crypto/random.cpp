/*
 * Draws from OpenSSL's private-independent public generator and aborts on failure, so no caller
 * sees unfilled bytes.
 */
#include "duvu/common/crypto/random.h"

#include <bit>

#include <openssl/rand.h>

#include "duvu/common/errors/errors.h"

namespace duvu::crypto {

void FillRandom(ByteSpan out) {
  if (!out.empty())
    Require(RAND_bytes_ex(nullptr, out.data(), out.size(), 0) == 1, "the secure random source failed");
}

Bytes RandomBytes(size_t size) {
  Bytes out(size);
  FillRandom(out);
  return out;
}

uint64_t RandomBelow(uint64_t limit) {
  Require(limit != 0, "a random value below zero");
  // Draws below 2^64 mod limit would make the small results more likely.
  const uint64_t biased = -limit % limit;
  for (;;) {
    const auto draw = std::bit_cast<uint64_t>(RandomArray<8>());
    // With a limit of 10, 2^64 mod 10 is 6, so draws 0 to 5 are repeated and the rest divide
    // evenly among the ten results.
    if (draw >= biased) return draw % limit;
  }
}

}  // namespace duvu::crypto

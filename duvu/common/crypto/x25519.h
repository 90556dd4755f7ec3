// Diffie-Hellman on Curve25519 (RFC 7748).
#pragma once

#include <array>
#include <cstdint>

#include "duvu/common/errors/errors.h"

namespace duvu::crypto {

using X25519Key = std::array<uint8_t, 32>;

// A random, clamped private key.
X25519Key NewX25519PrivateKey();

X25519Key X25519PublicKey(const X25519Key& private_key);

// The shared secret. Fails for a peer key of low order, which would make the secret known to anyone.
Result<X25519Key> X25519(const X25519Key& private_key, const X25519Key& peer_public_key);

}  // namespace duvu::crypto

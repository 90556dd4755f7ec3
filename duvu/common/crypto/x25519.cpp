/*
 * Makes Curve25519 keys and shared secrets with libsodium; a bad peer key is an error, a failed
 * public key ends the process.
 */
#include "duvu/common/crypto/x25519.h"

#include <sodium/crypto_scalarmult_curve25519.h>

#include "duvu/common/crypto/random.h"

namespace duvu::crypto {

X25519Key NewX25519PrivateKey() {
  X25519Key key = RandomArray<32>();
  // Clears the low three bits, making the scalar a multiple of 8.
  key[0] &= 248;
  // Clears the top bit and sets the next: 0xff becomes 0x7f, 0x00 becomes 0x40.
  key[31] = (key[31] & 127) | 64;
  return key;
}

X25519Key X25519PublicKey(const X25519Key& private_key) {
  X25519Key public_key;
  Require(crypto_scalarmult_curve25519_base(public_key.data(), private_key.data()) == 0, "X25519 failed");
  return public_key;
}

Result<X25519Key> X25519(const X25519Key& private_key, const X25519Key& peer_public_key) {
  X25519Key secret;
  if (crypto_scalarmult_curve25519(secret.data(), private_key.data(), peer_public_key.data()) != 0) {
    return Fail("X25519 public key of low order");
  }
  return secret;
}

}  // namespace duvu::crypto

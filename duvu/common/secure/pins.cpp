/*
 * Computes both pins as plain 32-byte SHA-256 digests: the chain's changes when a certificate is
 * renewed or moved, while the key's survives a renewal that keeps the same key.
 */
#include "duvu/common/secure/pins.h"

#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/openssl/handles.h"

namespace duvu::secure {

Bytes ChainPin(std::span<const Bytes> chain) {
  crypto::Sha256 hash;
  for (const Bytes& certificate : chain) hash.Write(certificate);
  const auto digest = hash.Sum();
  return {digest.begin(), digest.end()};
}

Result<Bytes> KeyPin(ByteView certificate) {
  const openssl::X509Ptr parsed = TRY(openssl::ParseX509(certificate));
  const auto digest = crypto::Sha256::Of(openssl::ToDer(X509_get_X509_PUBKEY(parsed.get()), i2d_X509_PUBKEY));
  return Bytes(digest.begin(), digest.end());
}

}  // namespace duvu::secure

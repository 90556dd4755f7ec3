// What this folder's sources share to drive OpenSSL's ciphers. Never included from a header.
#pragma once

#include <openssl/evp.h>

#include "duvu/common/crypto/cipher_context.h"

namespace duvu::crypto::detail {

enum class CipherMode { kAesEcb, kAesCfb, kAesGcm, kChaCha20Poly1305 };

// Aborts on a key or IV of a length that the mode does not have. An AEAD gets its IV later.
CipherContextPtr NewCipherContext(CipherMode mode, bool encrypt, ByteView key, ByteView iv = {});

inline EVP_CIPHER_CTX* Native(const CipherContextPtr& context) {
  return reinterpret_cast<EVP_CIPHER_CTX*>(context.get());
}

// Runs the cipher over `in`. With a null `out` the bytes are an AEAD's additional data.
void Update(const CipherContextPtr& context, uint8_t* out, ByteView in);

}  // namespace duvu::crypto::detail

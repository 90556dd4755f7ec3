/*
 * Computes a keyed BLAKE2s tag with a single one-shot OpenSSL call, and aborts if that fails.
 */
#include "duvu/common/crypto/blake2s_mac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include "duvu/common/errors/errors.h"

namespace duvu::crypto {

std::array<uint8_t, 16> Blake2sMac(ByteView key, ByteView data) {
  std::array<uint8_t, 16> mac;
  size_t size = mac.size();
  // BLAKE2s mixes the digest length into its initial state, so these 16 bytes are not a prefix of
  // a 32-byte tag.
  const OSSL_PARAM parameters[] = {OSSL_PARAM_size_t(OSSL_MAC_PARAM_SIZE, &size), OSSL_PARAM_END};
  Require(EVP_Q_mac(nullptr, OSSL_MAC_NAME_BLAKE2SMAC, nullptr, nullptr, parameters, key.data(), key.size(),
                    data.data(), data.size(), mac.data(), mac.size(), nullptr) != nullptr,
          "keyed BLAKE2s failed");
  return mac;
}

}  // namespace duvu::crypto

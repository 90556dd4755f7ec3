/*
 * Compares lengths first, then contents with OpenSSL's CRYPTO_memcmp, which does not stop at a
 * difference.
 */
#include "duvu/common/crypto/compare.h"

#include <openssl/crypto.h>

namespace duvu::crypto {

bool ConstantTimeEqual(ByteView a, ByteView b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace duvu::crypto

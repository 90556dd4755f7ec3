/*
 * Leaves the erasing to OpenSSL's OPENSSL_cleanse; an empty span changes nothing.
 */
#include "duvu/common/crypto/wipe.h"

#include <openssl/crypto.h>

namespace duvu::crypto {

void Wipe(ByteSpan secret) { OPENSSL_cleanse(secret.data(), secret.size()); }

}  // namespace duvu::crypto

/*
 * Parses DER into owned OpenSSL objects and turns the error queue into an Error that becomes the
 * base of a parse failure.
 */
#include "duvu/common/crypto/openssl/handles.h"

#include <openssl/err.h>

namespace duvu::openssl {

Error LastError() {
  const char* reason = ERR_reason_error_string(ERR_get_error());
  ERR_clear_error();
  return Error(reason ? reason : "unknown cryptographic failure");
}

Result<X509Ptr> ParseX509(ByteView der) {
  // The d2i functions advance the pointer they are given, so they get a copy.
  const uint8_t* in = der.data();
  X509Ptr certificate(d2i_X509(nullptr, &in, static_cast<long>(der.size())));
  if (!certificate) return Fail("malformed certificate").Base(LastError());
  return certificate;
}

Result<KeyPtr> ParsePrivateKey(ByteView der) {
  const uint8_t* in = der.data();
  KeyPtr key(d2i_AutoPrivateKey(nullptr, &in, static_cast<long>(der.size())));
  if (!key) return Fail("malformed private key").Base(LastError());
  return key;
}

}  // namespace duvu::openssl

// Ownership, errors and DER for code that talks to OpenSSL itself. Keep it out of public headers.
#pragma once

#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::openssl {

template <auto Free>
struct Deleter {
  void operator()(auto* object) const { Free(object); }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using X509Ptr = Owned<X509, X509_free>;
using KeyPtr = Owned<EVP_PKEY, EVP_PKEY_free>;

// The first reason in this thread's error queue, which is emptied.
Error LastError();

// `encode` is one of the i2d functions. Empty when it fails.
template <class T>
Bytes ToDer(const T* object, int (*encode)(const T*, unsigned char**)) {
  const int size = encode(object, nullptr);
  if (size <= 0) return {};
  Bytes der(static_cast<size_t>(size));
  uint8_t* out = der.data();
  encode(object, &out);
  return der;
}

Result<X509Ptr> ParseX509(ByteView der);

// Tells the EC, PKCS #8 and PKCS #1 forms apart by their content.
Result<KeyPtr> ParsePrivateKey(ByteView der);

}  // namespace duvu::openssl

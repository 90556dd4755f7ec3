// VMess's key derivation: an HMAC whose hash function is another HMAC, once for each element of a path.
#pragma once

#include <memory>

#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/hash.h"

namespace duvu::proxy::vmess::aead {

using Key = std::array<uint8_t, 16>;

namespace detail {

template <class Level, class... Path>
std::array<uint8_t, 32> Derive(Level level, ByteView key, ByteView element, Path... rest) {
  crypto::Hmac<Level> next(element, level);
  if constexpr (sizeof...(rest) == 0) {
    return next.Write(key).Sum();
  } else {
    return Derive(std::move(next), key, rest...);
  }
}

}  // namespace detail

template <class... Path>
std::array<uint8_t, 32> KDF(ByteView key, std::string_view label, const Path&... path) {
  return detail::Derive(crypto::Sha256(), key, AsBytes("VMess AEAD KDF"), AsBytes(label), ByteView(path)...);
}

inline Key First16(ByteView bytes) {
  Key key;
  std::ranges::copy(bytes.first(key.size()), key.begin());
  return key;
}

template <class... Path>
Key KDF16(ByteView key, std::string_view label, const Path&... path) {
  return First16(KDF(key, label, path...));
}

// AES-128-GCM for one message, with a key and a nonce that were derived for it.
class OneTimeSeal {
 public:
  OneTimeSeal(ByteView derived_key, ByteView derived_nonce)
      : cipher_(crypto::NewAesGcm(derived_key.first(16))), nonce_(First16(derived_nonce)) {}

  Bytes Seal(ByteView plaintext, ByteView additional = {}) const {
    return cipher_->Seal(Nonce(), plaintext, additional);
  }
  Result<Bytes> Open(ByteView sealed, ByteView additional = {}) const {
    return cipher_->Open(Nonce(), sealed, additional);
  }

 private:
  ByteView Nonce() const { return ByteView(nonce_).first(cipher_->NonceSize()); }

  std::unique_ptr<crypto::Aead> cipher_;
  Key nonce_;
};

// A header's length as it is sealed in front of it.
inline constexpr size_t kSealedLengthSize = 2 + crypto::Aead::kOverhead;

}  // namespace duvu::proxy::vmess::aead

// AES without authentication: single blocks, and the CFB stream. Keys have 16, 24 or 32 bytes; any other
// length aborts.
#pragma once

#include <array>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/crypto/cipher_context.h"

namespace duvu::crypto {

class AesBlock {
 public:
  static constexpr size_t kSize = 16;
  using Block = std::array<uint8_t, kSize>;

  explicit AesBlock(ByteView key);

  // Both take exactly one block.
  Block Encrypt(ByteView block) const;
  Block Decrypt(ByteView block) const;

 private:
  detail::CipherContextPtr encryption_;
  detail::CipherContextPtr decryption_;
};

// One direction of a stream cipher; its position moves on with every call.
class StreamCipher {
 public:
  explicit StreamCipher(detail::CipherContextPtr context) : context_(std::move(context)) {}

  void XorKeyStream(ByteSpan data);

 private:
  detail::CipherContextPtr context_;
};

StreamCipher NewAesEncryptionStream(ByteView key, ByteView iv);
StreamCipher NewAesDecryptionStream(ByteView key, ByteView iv);

}  // namespace duvu::crypto

/*
 * Runs AES through cipher contexts: AesBlock keeps one ECB context per direction, and a
 * StreamCipher keeps one CFB context, fixed to a direction, whose state carries over between
 * calls.
 */
#include "duvu/common/crypto/aes.h"

#include "duvu/common/crypto/evp_cipher.h"
#include "duvu/common/errors/errors.h"

namespace duvu::crypto {
namespace {

using detail::CipherMode;
using detail::NewCipherContext;

AesBlock::Block Transform(const detail::CipherContextPtr& context, ByteView block) {
  // Update gets only a start pointer for the output, so this check keeps the write within the 16
  // bytes of `out`.
  Require(block.size() == AesBlock::kSize, "invalid AES block size");
  AesBlock::Block out;
  detail::Update(context, out.data(), block);
  return out;
}

}  // namespace

AesBlock::AesBlock(ByteView key)
    : encryption_(NewCipherContext(CipherMode::kAesEcb, true, key)),
      decryption_(NewCipherContext(CipherMode::kAesEcb, false, key)) {}

AesBlock::Block AesBlock::Encrypt(ByteView block) const { return Transform(encryption_, block); }

AesBlock::Block AesBlock::Decrypt(ByteView block) const { return Transform(decryption_, block); }

// Input and output are the same memory, so the data is replaced in place.
void StreamCipher::XorKeyStream(ByteSpan data) { detail::Update(context_, data.data(), data); }

StreamCipher NewAesEncryptionStream(ByteView key, ByteView iv) {
  return StreamCipher(NewCipherContext(CipherMode::kAesCfb, true, key, iv));
}

StreamCipher NewAesDecryptionStream(ByteView key, ByteView iv) {
  return StreamCipher(NewCipherContext(CipherMode::kAesCfb, false, key, iv));
}

}  // namespace duvu::crypto

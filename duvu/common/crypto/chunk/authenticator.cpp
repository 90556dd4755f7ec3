#include "duvu/common/crypto/chunk/authenticator.h"

namespace duvu::crypto {

BytesGenerator GenerateIncreasingNonce(Bytes start) {
  return [nonce = std::move(start)]() mutable -> ByteView {
    for (uint8_t& byte : nonce) {
      if (++byte != 0) break;
    }
    return nonce;
  };
}

BytesGenerator GenerateAEADNonceWithSize(size_t size) { return GenerateIncreasingNonce(Bytes(size, 0xff)); }

Result<ByteSpan> AEADAuthenticator::Seal(ByteSpan out, ByteView plaintext) {
  const ByteView nonce = TRY(NextNonce());
  return aead_->SealTo(out, nonce, plaintext, NextAdditionalData());
}

Result<ByteSpan> AEADAuthenticator::Open(ByteSpan out, ByteView sealed) {
  const ByteView nonce = TRY(NextNonce());
  return aead_->OpenTo(out, nonce, sealed, NextAdditionalData());
}

Result<ByteView> AEADAuthenticator::NextNonce() {
  const ByteView nonce = nonces_();
  if (nonce.size() != aead_->NonceSize()) return Fail("invalid AEAD nonce size: ", nonce.size());
  return nonce;
}

}  // namespace duvu::crypto

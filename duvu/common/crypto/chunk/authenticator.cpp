/*
 * Supplies the nonces and the piecewise fallback behind sealing and opening. Each
 * AEADAuthenticator call first draws a nonce through NextNonce, which checks its length, and then
 * asks for additional data before it runs the cipher. DrawNonce spends a nonce from the same
 * sequence, so both ends must make their calls in the same order.
 */
#include "duvu/common/crypto/chunk/authenticator.h"

#include <algorithm>

namespace duvu::crypto {

BytesGenerator GenerateIncreasingNonce(Bytes start) {
  return [nonce = std::move(start)]() mutable -> ByteView {
    for (uint8_t& byte : nonce) {
      // The carry stops at the first byte that does not wrap: ff 00 becomes 00 01, and ff ff
      // becomes 00 00.
      if (++byte != 0) break;
    }
    return nonce;
  };
}

// All bytes ff wrap on the first call, which therefore gives all zeros.
BytesGenerator GenerateAEADNonceWithSize(size_t size) { return GenerateIncreasingNonce(Bytes(size, 0xff)); }

namespace {

ByteView Gather(ByteSpan out, std::span<const ByteView> pieces) {
  size_t size = 0;
  for (const ByteView piece : pieces) {
    // `size` never exceeds out.size(), so the subtraction cannot wrap.
    Require(out.size() - size >= piece.size(), "too small an output");
    std::ranges::copy(piece, out.begin() + static_cast<ptrdiff_t>(size));
    size += piece.size();
  }
  return out.first(size);
}

}  // namespace

Result<ByteSpan> Authenticator::SealPieces(ByteSpan out, std::span<const ByteView> plaintext) {
  return Seal(out, Gather(out, plaintext));
}

Result<ByteSpan> Authenticator::OpenPieces(ByteSpan out, std::span<const ByteView> sealed) {
  return Open(out, Gather(out, sealed));
}

Result<ByteSpan> AEADAuthenticator::Seal(ByteSpan out, ByteView plaintext) {
  const ByteView nonce = TRY(NextNonce());
  return aead_->SealTo(out, nonce, plaintext, NextAdditionalData());
}

Result<ByteSpan> AEADAuthenticator::Open(ByteSpan out, ByteView sealed) {
  const ByteView nonce = TRY(NextNonce());
  return aead_->OpenTo(out, nonce, sealed, NextAdditionalData());
}

Result<ByteSpan> AEADAuthenticator::SealPieces(ByteSpan out, std::span<const ByteView> plaintext) {
  const ByteView nonce = TRY(NextNonce());
  return aead_->SealTo(out, nonce, plaintext, NextAdditionalData());
}

Result<ByteSpan> AEADAuthenticator::OpenPieces(ByteSpan out, std::span<const ByteView> sealed) {
  const ByteView nonce = TRY(NextNonce());
  return aead_->OpenTo(out, nonce, sealed, NextAdditionalData());
}

std::unique_ptr<Aead> AEADAuthenticator::CloneAead() const { return CanBeApart() ? aead_->Clone() : nullptr; }

Result<Nonce> AEADAuthenticator::DrawNonce() {
  const ByteView next = TRY(NextNonce());
  // Copied, because the generator's view lasts only until its next call.
  Nonce nonce{.bytes = {}, .size = next.size()};
  Require(next.size() <= nonce.bytes.size(), "too long a nonce");
  std::ranges::copy(next, nonce.bytes.begin());
  return nonce;
}

Result<ByteView> AEADAuthenticator::NextNonce() {
  const ByteView nonce = nonces_();
  // The nonce is already used up when this check fails.
  if (nonce.size() != aead_->NonceSize()) return Fail("invalid AEAD nonce size: ", nonce.size());
  return nonce;
}

}  // namespace duvu::crypto

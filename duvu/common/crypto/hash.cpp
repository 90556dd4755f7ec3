/*
 * Implements the digests over OpenSSL's EVP interface. Of hashes in one call without a Hash
 * object, while Write feeds a context that Sum can read at any point. Any failure in OpenSSL ends
 * in Require, so callers get no error to handle.
 */
#include "duvu/common/crypto/hash.h"

#include <openssl/evp.h>

namespace duvu::crypto {
namespace {

// Looking an algorithm up costs more than hashing a short message, so it is done once.
template <HashKind Kind>
const EVP_MD* Algorithm() {
  // Indexed by the value of HashKind, so the two must keep the same order.
  constexpr std::array kNames = {"MD5", "SHA1", "SHA224", "SHA256", "BLAKE2S-256", "SHA384", "SHA512"};
  static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, kNames[static_cast<size_t>(Kind)], nullptr);
  return algorithm;
}

}  // namespace

template <HashKind Kind, size_t Size>
struct Hash<Kind, Size>::State {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

template <HashKind Kind, size_t Size>
auto Hash<Kind, Size>::Of(ByteView data) -> Digest {
  Digest digest;
  Require(EVP_Digest(data.data(), data.size(), digest.data(), nullptr, Algorithm<Kind>(), nullptr) == 1,
          "hashing failed");
  return digest;
}

template <HashKind Kind, size_t Size>
Hash<Kind, Size>::Hash() : state_(std::make_unique<State>()) {
  Require(EVP_DigestInit_ex(state_->context.get(), Algorithm<Kind>(), nullptr) == 1, "hashing failed");
}

// The new object gets a context of its own first, since the assignment copies into an existing
// one.
template <HashKind Kind, size_t Size>
Hash<Kind, Size>::Hash(const Hash& other) : state_(std::make_unique<State>()) {
  *this = other;
}

template <HashKind Kind, size_t Size>
auto Hash<Kind, Size>::operator=(const Hash& other) -> Hash& {
  if (this != &other)
    Require(EVP_MD_CTX_copy_ex(state_->context.get(), other.state_->context.get()) == 1, "hashing failed");
  return *this;
}

// Defined here because unique_ptr needs the complete State to delete it.
template <HashKind Kind, size_t Size>
Hash<Kind, Size>::~Hash() = default;

template <HashKind Kind, size_t Size>
auto Hash<Kind, Size>::Write(ByteView data) -> Hash& {
  Require(EVP_DigestUpdate(state_->context.get(), data.data(), data.size()) == 1, "hashing failed");
  return *this;
}

template <HashKind Kind, size_t Size>
auto Hash<Kind, Size>::Sum() const -> Digest {
  // Finalizing ends a context, so a copy is finished and this one can still be written to.
  const Hash finished = *this;
  Digest digest;
  Require(EVP_DigestFinal_ex(finished.state_->context.get(), digest.data(), nullptr) == 1, "hashing failed");
  return digest;
}

// The member bodies are visible only in this source, so each digest in use needs a line here. Size
// must equal the algorithm's output length, because OpenSSL writes the whole digest into the
// array.
template class Hash<HashKind::kMd5, 16>;
template class Hash<HashKind::kSha1, 20>;
template class Hash<HashKind::kSha224, 28>;
template class Hash<HashKind::kSha256, 32>;
template class Hash<HashKind::kBlake2s, 32>;
template class Hash<HashKind::kSha384, 48>;
template class Hash<HashKind::kSha512, 64>;

}  // namespace duvu::crypto

// Message digests, and HMAC and HKDF over them:
//
//   Sha256::Of(data)                    Hmac<Sha256>::Of(key, data)
//   Md5().Write(a).Write(b).Sum()       Hkdf<Sha1>(out, secret, salt, info)
#pragma once

#include <algorithm>
#include <array>
#include <memory>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::crypto {

enum class HashKind { kMd5, kSha1, kSha224, kSha256, kBlake2s, kSha384, kSha512 };

// A running digest. A copy goes on from the same point, independently.
template <HashKind Kind, size_t Size>
class Hash {
 public:
  static constexpr size_t kSize = Size;
  static constexpr size_t kBlockSize = Size > 32 ? 128 : 64;
  using Digest = std::array<uint8_t, Size>;

  static Digest Of(ByteView data);

  Hash();
  Hash(const Hash& other);
  Hash& operator=(const Hash& other);
  ~Hash();

  Hash& Write(ByteView data);
  // The digest of all that was written so far; writing may go on afterwards.
  Digest Sum() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

using Md5 = Hash<HashKind::kMd5, 16>;
using Sha1 = Hash<HashKind::kSha1, 20>;
using Sha224 = Hash<HashKind::kSha224, 28>;
using Sha256 = Hash<HashKind::kSha256, 32>;
using Blake2s = Hash<HashKind::kBlake2s, 32>;
using Sha384 = Hash<HashKind::kSha384, 48>;
using Sha512 = Hash<HashKind::kSha512, 64>;

// RFC 2104 over any copyable hash with the shape of `Hash`, which `Hmac` itself has.
template <class H>
class Hmac {
 public:
  static constexpr size_t kSize = H::kSize;
  static constexpr size_t kBlockSize = H::kBlockSize;
  using Digest = typename H::Digest;

  static Digest Of(ByteView key, ByteView data) { return Hmac(key).Write(data).Sum(); }

  // `fresh` is the hash in its starting state.
  explicit Hmac(ByteView key, const H& fresh = H()) : inner_(fresh), outer_(fresh) {
    std::array<uint8_t, kBlockSize> pad{};
    if (key.size() > kBlockSize) {
      std::ranges::copy(H(fresh).Write(key).Sum(), pad.begin());
    } else {
      std::ranges::copy(key, pad.begin());
    }
    for (uint8_t& byte : pad) byte ^= 0x36;
    inner_.Write(pad);
    for (uint8_t& byte : pad) byte ^= 0x36 ^ 0x5c;
    outer_.Write(pad);
  }

  Hmac& Write(ByteView data) {
    inner_.Write(data);
    return *this;
  }

  Digest Sum() const { return H(outer_).Write(inner_.Sum()).Sum(); }

 private:
  H inner_;
  H outer_;
};

// The two steps of RFC 5869.
template <class H>
typename H::Digest HkdfExtract(ByteView secret, ByteView salt) {
  return Hmac<H>::Of(salt, secret);
}

template <class H>
void HkdfExpand(ByteSpan out, ByteView key, ByteView info) {
  Require(out.size() <= 255 * H::kSize, "too long an HKDF output");
  const Hmac<H> keyed(key);
  typename H::Digest block;
  for (uint8_t counter = 1; !out.empty(); ++counter) {
    Hmac<H> mac = keyed;
    if (counter > 1) mac.Write(block);
    block = mac.Write(info).Write({&counter, 1}).Sum();
    const size_t taken = std::min(out.size(), block.size());
    std::copy_n(block.begin(), taken, out.begin());
    out = out.subspan(taken);
  }
}

template <class H>
void Hkdf(ByteSpan out, ByteView secret, ByteView salt, ByteView info) {
  HkdfExpand<H>(out, HkdfExtract<H>(secret, salt), info);
}

}  // namespace duvu::crypto

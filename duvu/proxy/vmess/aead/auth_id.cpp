#include "duvu/proxy/vmess/aead/auth_id.h"

#include "duvu/common/async/clock.h"
#include "duvu/common/crypto/checksum.h"
#include "duvu/common/crypto/random.h"

namespace duvu::proxy::vmess::aead {
namespace {

constexpr size_t kCheckedSize = 12;

crypto::AesBlock NewCipherFromKey(const Key& cmd_key) {
  return crypto::AesBlock(KDF16(cmd_key, "AES Auth ID Encryption"));
}

}  // namespace

AuthID CreateAuthID(const Key& cmd_key, int64_t unix_seconds) {
  Bytes plain;
  Append(plain, BigEndian(static_cast<uint64_t>(unix_seconds)));
  Append(plain, crypto::RandomArray<4>());
  Append(plain, BigEndian(crypto::Crc32(plain)));
  return NewCipherFromKey(cmd_key).Encrypt(plain);
}

void AuthIDDecoderHolder::AddUser(const Key& cmd_key, protocol::UserPtr user) {
  decoders_.insert_or_assign(cmd_key, Decoder{NewCipherFromKey(cmd_key), std::move(user)});
}

Result<protocol::UserPtr> AuthIDDecoderHolder::Match(const AuthID& id) {
  const int64_t now = UnixSeconds();
  for (const auto& [key, decoder] : decoders_) {
    const AuthID block = decoder.cipher.Decrypt(id);
    const ByteView plain = block;
    if (LoadBigEndian<uint32_t>(plain.subspan(kCheckedSize)) != crypto::Crc32(plain.first(kCheckedSize)))
      continue;
    const auto time = static_cast<int64_t>(LoadBigEndian<uint64_t>(plain));
    if (time < 0 || std::abs(time - now) > kClockToleranceSeconds) continue;
    if (!filter_.Check(id)) return Error("replayed request");
    return decoder.user;
  }
  return Error("user do not exist");
}

}  // namespace duvu::proxy::vmess::aead

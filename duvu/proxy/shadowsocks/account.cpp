#include "duvu/proxy/shadowsocks/account.h"

#include "duvu/common/crypto/hash.h"

namespace duvu::proxy::shadowsocks {
namespace {

constexpr std::string_view kSubkeyInfo = "ss-subkey";

}  // namespace

Result<Method> MethodOf(CipherType type) {
  switch (type) {
    case AES_128_GCM:
      return Method{16, 16, crypto::NewAesGcm};
    case AES_256_GCM:
      return Method{32, 32, crypto::NewAesGcm};
    case CHACHA20_POLY1305:
      return Method{32, 32, crypto::NewChaCha20Poly1305};
    case XCHACHA20_POLY1305:
      return Method{32, 32, crypto::NewXChaCha20Poly1305};
    case NONE:
      return Method{};
    default:
      return Fail("Unsupported cipher.");
  }
}

Bytes PasswordToCipherKey(std::string_view password, size_t key_size) {
  Bytes key;
  crypto::Md5::Digest digest = crypto::Md5::Of(AsBytes(password));
  Append(key, digest);
  while (key.size() < key_size) {
    digest = crypto::Md5().Write(digest).Write(AsBytes(password)).Sum();
    Append(key, digest);
  }
  return key;
}

Result<std::shared_ptr<MemoryAccount>> MemoryAccount::New(const shadowsocks::Account& record) {
  const Method method = TRY(Wrap(MethodOf(record.cipher_type()), "failed to get cipher"));
  Bytes key = PasswordToCipherKey(record.password(), method.KeySize);
  return std::make_shared<MemoryAccount>(method, std::move(key), record.iv_check());
}

MemoryAccount::MemoryAccount(Method method, Bytes key, bool iv_check)
    : Cipher(method),
      Key(std::move(key)),
      replay_filter_(iv_check ? std::make_unique<antireplay::BloomRing>() : nullptr) {}

bool MemoryAccount::Equals(const protocol::Account& other) const {
  const auto* same_kind = dynamic_cast<const MemoryAccount*>(&other);
  return same_kind && same_kind->Key == Key;
}

Result<> MemoryAccount::CheckIV(ByteView salt) const {
  if (!replay_filter_ || replay_filter_->Check(salt)) return {};
  return ErrIVNotUnique;
}

std::unique_ptr<crypto::Aead> MemoryAccount::NewAead(ByteView salt) const {
  Bytes subkey(Cipher.KeySize);
  crypto::Hkdf<crypto::Sha1>(subkey, std::span(Key).first(Cipher.KeySize), salt, AsBytes(kSubkeyInfo));
  return Cipher.NewAead(subkey);
}

}  // namespace duvu::proxy::shadowsocks

// The account of a Shadowsocks user: its method, the key that its password gives, and the salts that it has
// seen. Accounts are built once and then shared by every connection and packet of their user.
#pragma once

#include <memory>

#include "duvu/common/antireplay/bloom_ring.h"
#include "duvu/common/crypto/aead.h"
#include "duvu/common/protocol/user.h"
#include "duvu/proxy/shadowsocks/config.pb.h"

namespace duvu::proxy::shadowsocks {

inline const Error ErrIVNotUnique = Fail("IV is not unique");

// What a method needs. NONE has no key, no salt and no AEAD: its data passes in the clear.
struct Method {
  size_t KeySize = 0;
  size_t SaltSize = 0;
  std::unique_ptr<crypto::Aead> (*NewAead)(ByteView key) = nullptr;

  bool IsAEAD() const { return NewAead != nullptr; }
};

Result<Method> MethodOf(CipherType type);

// The key that OpenSSL's EVP_BytesToKey gives with MD5, one round and no salt: whole digests, at least one.
Bytes PasswordToCipherKey(std::string_view password, size_t key_size);

class MemoryAccount final : public protocol::Account {
 public:
  static constexpr const char* kErrorPath = "proxy/shadowsocks";

  static Result<std::shared_ptr<MemoryAccount>> New(const shadowsocks::Account& record);
  MemoryAccount(Method method, Bytes key, bool iv_check);

  // Same key, whatever the method.
  bool Equals(const protocol::Account& other) const override;

  // Fails when the salt was seen before, coming or going; then remembers it. Always succeeds without
  // iv_check.
  Result<> CheckIV(ByteView salt) const;
  // The AEAD of one stream or packet, under the subkey that the salt gives.
  std::unique_ptr<crypto::Aead> NewAead(ByteView salt) const;

  const Method Cipher;
  const Bytes Key;

 private:
  const std::unique_ptr<antireplay::BloomRing> replay_filter_;
};

}  // namespace duvu::proxy::shadowsocks

#include "duvu/proxy/trojan/account.h"

#include "duvu/common/crypto/hash.h"
#include "duvu/common/encoding/hex.h"

namespace duvu::proxy::trojan {

MemoryAccount::MemoryAccount(std::string password)
    : Password(std::move(password)), Key(encoding::EncodeHex(crypto::Sha224::Of(AsBytes(Password)))) {}

bool MemoryAccount::Equals(const protocol::Account& other) const {
  const auto* same_kind = dynamic_cast<const MemoryAccount*>(&other);
  return same_kind && same_kind->Password == Password;
}

}  // namespace duvu::proxy::trojan

// The account of a Trojan user, and the server's table of users.
#pragma once

#include "duvu/proxy/user_table.h"

namespace duvu::proxy::trojan {

inline constexpr size_t kKeySize = 56;

struct MemoryAccount final : protocol::Account {
  static constexpr const char* kErrorPath = "proxy/trojan";

  explicit MemoryAccount(std::string password);

  const std::string& Credential() const { return Key; }
  bool Equals(const protocol::Account& other) const override;

  std::string Password;
  // What requests carry: the SHA-224 of the password, in hexadecimal.
  std::string Key;
};

using Validator = UserTable<MemoryAccount>;

}  // namespace duvu::proxy::trojan

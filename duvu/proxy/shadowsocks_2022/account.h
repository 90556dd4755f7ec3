// The account of a Shadowsocks 2022 user, which a multi-user inbound can take while it runs.
#pragma once

#include "duvu/common/protocol/user.h"

namespace duvu::proxy::shadowsocks_2022 {

struct MemoryAccount final : protocol::Account {
  MemoryAccount(std::string key, std::string email, int32_t level)
      : Key(std::move(key)), Email(std::move(email)), Level(level) {}

  bool Equals(const protocol::Account& other) const override {
    const auto* same_kind = dynamic_cast<const MemoryAccount*>(&other);
    return same_kind && same_kind->Key == Key;
  }

  // In Base64, as configured.
  std::string Key;
  std::string Email;
  int32_t Level = 0;
};

}  // namespace duvu::proxy::shadowsocks_2022

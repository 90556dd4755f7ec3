// A proxy user's account, and its form in a Proxy-Authorization field (RFC 7617).
#pragma once

#include <optional>
#include <string>

#include "duvu/common/protocol/user.h"

namespace duvu::proxy::http {

struct MemoryAccount final : protocol::Account {
  MemoryAccount(std::string username, std::string password)
      : Username(std::move(username)), Password(std::move(password)) {}
  // By name alone.
  bool Equals(const protocol::Account& other) const override;

  std::string Username;
  std::string Password;
};

std::string FormatBasicAuth(const MemoryAccount& account);
std::optional<MemoryAccount> ParseBasicAuth(std::string_view value);

}  // namespace duvu::proxy::http

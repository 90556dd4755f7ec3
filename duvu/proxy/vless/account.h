// The account of a VLESS user, and the server's table of users.
#pragma once

#include "duvu/proxy/user_table.h"

namespace duvu::proxy::vless {

struct MemoryAccount final : protocol::Account {
  static constexpr const char* kErrorPath = "proxy/vless";

  MemoryAccount(const uuid::UUID& id, std::string flow, std::string encryption)
      : ID(id), Flow(std::move(flow)), Encryption(std::move(encryption)) {}

  const uuid::UUID& Credential() const { return ID.UUID; }
  bool Equals(const protocol::Account& other) const override;

  protocol::ID ID;
  std::string Flow;
  std::string Encryption;
};

using Validator = UserTable<MemoryAccount>;

void Register();

}  // namespace duvu::proxy::vless

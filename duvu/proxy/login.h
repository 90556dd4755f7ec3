// Accounts that are a user name and a password.
#pragma once

#include <string>

#include "duvu/common/crypto/compare.h"
#include "duvu/common/protocol/user.h"

namespace duvu::proxy {

// `Record` is the protocol's account record; it keeps one protocol's accounts apart from another's.
template <class Record>
struct Login final : protocol::Account {
  Login(std::string username, std::string password)
      : Username(std::move(username)), Password(std::move(password)) {}

  // By name alone.
  bool Equals(const protocol::Account& other) const override {
    const auto* login = dynamic_cast<const Login*>(&other);
    return login && login->Username == Username;
  }

  std::string Username;
  std::string Password;
};

// For a server's record whose `accounts` map names to passwords.
template <class ServerConfig>
bool HasAccount(const ServerConfig& config, const std::string& username, const std::string& password) {
  const auto found = config.accounts().find(username);
  return found != config.accounts().end() &&
         crypto::ConstantTimeEqual(AsBytes(found->second), AsBytes(password));
}

}  // namespace duvu::proxy

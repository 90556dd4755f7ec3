// The users of the proxy protocols. They are built once from their records and then shared read-only.
#pragma once

#include <memory>
#include <string>

#include "duvu/common/registry.h"
#include "duvu/common/uuid/uuid.h"

namespace duvu::common::protocol {
class User;
}

namespace duvu::protocol {

// A protocol's own credentials. Its folder registers a creator for the account record with RegisterConfig.
class Account : public virtual Object {
 public:
  virtual bool Equals(const Account& other) const = 0;
};

struct MemoryUser {
  // None when the account belongs to another protocol.
  template <class Kind>
  const Kind* AccountAs() const {
    return dynamic_cast<const Kind*>(Account.get());
  }

  std::shared_ptr<const protocol::Account> Account;
  std::string Email;
  uint32_t Level = 0;
};
using UserPtr = std::shared_ptr<const MemoryUser>;

Result<std::shared_ptr<const Account>> GetTypedAccount(const common::protocol::User& record);
Result<UserPtr> ToMemoryUser(const common::protocol::User& record);

// A user's UUID together with the VMess command key that follows from it.
struct ID {
  explicit ID(const uuid::UUID& id);
  bool operator==(const ID&) const = default;

  uuid::UUID UUID;
  std::array<uint8_t, 16> CmdKey;
};

}  // namespace duvu::protocol

// A VMess user's credential, and the options that go with it.
#pragma once

#include "duvu/common/protocol/headers.h"

namespace duvu::proxy::vmess {

struct MemoryAccount final : protocol::Account {
  // With the cipher that suits this processor.
  explicit MemoryAccount(const uuid::UUID& id) : ID(id), Security(protocol::GetSecurityType(nullptr)) {}
  bool Equals(const protocol::Account& other) const override;

  protocol::ID ID;
  protocol::SecurityType Security;
  bool AuthenticatedLengthExperiment = false;
  // Bodies end without the empty last chunk.
  bool NoTerminationSignal = false;
};

// Fails for no user, and for one of another protocol.
Result<const MemoryAccount*> AccountOf(const protocol::UserPtr& user);

void Register();

}  // namespace duvu::proxy::vmess

// The servers of an outbound that cannot speak to one without logging in.
#pragma once

#include "duvu/common/protocol/server_spec.h"

namespace duvu::proxy {

// From ServerEndpoint records. Every server must have users, and every user an account of the given kind.
template <class Account, class Records>
Result<protocol::ServerList> NewServersWithAccounts(const Records& records) {
  protocol::ServerList servers;
  for (const auto& record : records) {
    protocol::ServerSpec server = TRY(protocol::NewServerSpecFromPB(record));
    if (server.Users.empty()) return Fail("server ", server.Destination.NetAddr(), " has no user");
    for (const protocol::UserPtr& user : server.Users) {
      if (!user->AccountAs<Account>()) return Fail("user account is not valid");
    }
    servers.AddServer(std::move(server));
  }
  return servers;
}

// The same for an outbound that needs at least one server.
template <class Account, class Records>
Result<protocol::ServerList> NewServerListOfOutbound(const Records& records) {
  protocol::ServerList servers =
      TRY(Wrap(NewServersWithAccounts<Account>(records), "failed to parse server spec"));
  if (servers.Size() == 0) return Fail("0 server");
  return servers;
}

}  // namespace duvu::proxy

#include "duvu/common/protocol/server_spec.h"

#include <algorithm>

#include "duvu/common/dice/dice.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/protocol/server_spec.pb.h"

namespace duvu::protocol {

bool ServerSpec::HasUser(const MemoryUser& user) const {
  return std::ranges::any_of(Users, [&](const UserPtr& own) { return own->Account->Equals(*user.Account); });
}

void ServerSpec::AddUser(UserPtr user) {
  if (!HasUser(*user)) Users.push_back(std::move(user));
}

UserPtr ServerSpec::PickUser() const { return Users.empty() ? nullptr : Users[dice::Roll(Users.size())]; }

Result<ServerSpec> NewServerSpecFromPB(const common::protocol::ServerEndpoint& record) {
  const net::Address address = TRY(net::AsAddress(record.address()));
  ServerSpec server{.Destination = net::TCPDestination(address, static_cast<net::Port>(record.port()))};
  for (const auto& user : record.user()) server.Users.push_back(TRY(ToMemoryUser(user)));
  return server;
}

std::shared_ptr<ServerSpec> ServerList::GetServer(size_t index) {
  while (index < servers_.size()) {
    if (servers_[index]->IsValid()) return servers_[index];
    servers_[index] = servers_.back();
    servers_.pop_back();
  }
  return nullptr;
}

std::shared_ptr<ServerSpec> ServerList::PickServer() {
  size_t index = next_index_;
  auto server = GetServer(index);
  if (!server) server = GetServer(index = 0);
  next_index_ = index + 1 < Size() ? index + 1 : 0;
  return server;
}

}  // namespace duvu::protocol

// The servers that an outbound chooses from.
#pragma once

#include <memory>
#include <vector>

#include "duvu/common/async/clock.h"
#include "duvu/common/net/destination.h"
#include "duvu/common/protocol/user.h"

namespace duvu::common::protocol {
class ServerEndpoint;
}

namespace duvu::protocol {

struct ServerSpec {
  bool IsValid() const { return !ValidUntil || Now() < *ValidUntil; }
  // Has no effect on a server without a time limit.
  void Invalidate() {
    if (ValidUntil) ValidUntil = TimePoint::min();
  }

  bool HasUser(const MemoryUser& user) const;
  void AddUser(UserPtr user);
  // At random; none when there is no user.
  UserPtr PickUser() const;

  net::Destination Destination;
  std::vector<UserPtr> Users;
  std::optional<TimePoint> ValidUntil;
};

Result<ServerSpec> NewServerSpecFromPB(const common::protocol::ServerEndpoint& record);

// Hands its servers out in turn, and forgets those that it finds invalid on the way.
class ServerList {
 public:
  void AddServer(ServerSpec server) { servers_.push_back(std::make_shared<ServerSpec>(std::move(server))); }
  size_t Size() const { return servers_.size(); }

  // None when there is no valid server at or behind the index.
  std::shared_ptr<ServerSpec> GetServer(size_t index);
  // None when no valid server is left.
  std::shared_ptr<ServerSpec> PickServer();

 private:
  std::vector<std::shared_ptr<ServerSpec>> servers_;
  size_t next_index_ = 0;
};

// From a list of ServerEndpoint records. The first one that fails gives the error.
template <class Records>
Result<ServerList> NewServerList(const Records& records) {
  ServerList list;
  for (const auto& record : records) list.AddServer(TRY(NewServerSpecFromPB(record)));
  return list;
}

}  // namespace duvu::protocol

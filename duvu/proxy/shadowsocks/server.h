// The Shadowsocks inbound, whose users are told apart by their keys and can change while it runs.
#pragma once

#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/shadowsocks/config.pb.h"
#include "duvu/proxy/shadowsocks/validator.h"

namespace duvu::proxy::shadowsocks {

class Server final : public Inbound, public UserManager {
 public:
  static Result<std::shared_ptr<Server>> New(const Context& ctx, const ServerConfig& config);

  std::vector<net::Network> Network() const override { return networks_; }
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;

  Result<> AddUser(protocol::UserPtr user) override { return validator_.Add(std::move(user)); }
  Result<> RemoveUser(const std::string& email) override { return validator_.Del(email); }

 private:
  Task<Result<>> HandleConnection(Context ctx, net::Connection& conn, Dispatcher& dispatcher);
  Task<Result<>> HandleUDPPayload(Context ctx, net::Connection& conn, Dispatcher& dispatcher);

  std::vector<net::Network> networks_;
  Validator validator_;
  const features::policy::Manager* policies_ = nullptr;
  bool cone_ = false;
};

}  // namespace duvu::proxy::shadowsocks

// The Trojan inbound. Its users can change while it runs, and what is not Trojan can fall back to another
// server.
#pragma once

#include "duvu/proxy/fallback/fallback.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/trojan/account.h"
#include "duvu/proxy/trojan/config.pb.h"

namespace duvu::proxy::trojan {

class Server final : public Inbound, public UserManager {
 public:
  static Result<std::shared_ptr<Server>> New(const Context& ctx, const ServerConfig& config);

  std::vector<net::Network> Network() const override { return {net::Network::TCP, net::Network::UNIX}; }
  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override;

  Result<> AddUser(protocol::UserPtr user) override { return validator_.Add(std::move(user)); }
  Result<> RemoveUser(const std::string& email) override { return validator_.Del(email); }

 private:
  Result<protocol::UserPtr> Identify(const buf::MultiBuffer& first) const;
  Task<Result<>> HandleConnection(Context& ctx, const net::Destination& target, net::Connection& conn,
                                  buf::Reader& in, Dispatcher& dispatcher) const;

  const features::policy::Manager* policies_ = nullptr;
  Validator validator_;
  fallback::Table fallbacks_;
  bool cone_ = false;
};

}  // namespace duvu::proxy::trojan

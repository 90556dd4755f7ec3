// Windows: netsh and route. Only ASCII is looked for in their output, so its language and code page do not
// matter.
#pragma once

#include "ostrel_sdk/ostrel-win-sdk/tun/network_tools.h"

namespace ostrel {

class NetshTools final : public NetworkTools {
 public:
  explicit NetshTools(CommandRunner run) : run_(std::move(run)) {}

  Task<Result<DefaultRoute>> FindDefaultRoute() override;
  Task<Result<bool>> HasAdapter(const Tun2SocksStartOptions& options) override;
  Task<Result<>> Configure(const Tun2SocksStartOptions& options) override;
  Task<Result<>> RouteIPv6(const Tun2SocksStartOptions& options) override;
  Task<Result<bool>> IsConfigured(const Tun2SocksStartOptions& options) override;
  Task<> RemoveRoutes(const Tun2SocksStartOptions& options) override;

 private:
  CommandRunner run_;
};

}  // namespace ostrel

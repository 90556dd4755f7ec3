// Linux: iproute2. Linux routes by destination alone, so the adapter's default route has a table of its own,
// and rules choose in this order:
//
//   from the machine's own address   the main table: that is the core, bound by sendThrough
//   to a network with its own route  the main table
//   all else                         the adapter's table
//
// The table empties when the adapter goes, so rules that a killed engine leaves behind change nothing. IPv6
// needs no rules, as the core dials from an IPv4 address: its routes into the adapter are in the main table,
// and go with the adapter too. The resolver's settings are left alone.
#pragma once

#include "ostrel_sdk/ostrel-win-sdk/tun/network_tools.h"

namespace ostrel {

class IprouteTools final : public NetworkTools {
 public:
  explicit IprouteTools(CommandRunner run) : run_(std::move(run)) {}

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

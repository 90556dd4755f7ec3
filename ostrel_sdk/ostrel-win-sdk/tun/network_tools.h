// The system's own programs for addresses and routes. They get every value as an argument of its own, and no
// shell is involved.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "ostrel_sdk/ostrel-win-sdk/tun/default_route.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/options.h"

namespace ostrel {

// A tool's bare name, then its arguments.
using Command = std::vector<std::string>;
using CommandRunner = std::function<Task<Result<std::string>>(Command)>;

// All that the tool wrote. An exit status other than 0 is a failure, whose text ends with what it wrote.
Task<Result<std::string>> ExecCommand(Command command);

// IPv6 goes into the adapter too, where the forwarder refuses it at once. The adapter has a unique local
// address of its own to send it from, and the two halves of the space outrank any default route by their
// length, while the link's own prefixes keep theirs. A system without IPv6 refuses these settings, and has no
// IPv6 to lose.
inline constexpr std::string_view kAdapterIPv6 = "fd4c:9e1f:7b62::10";
inline constexpr std::string_view kAdapterIPv6Prefix = "/64";
inline constexpr std::array<std::string_view, 2> kIPv6Halves = {"::/1", "8000::/1"};

class NetworkTools {
 public:
  virtual ~NetworkTools() = default;

  virtual Task<Result<DefaultRoute>> FindDefaultRoute() = 0;

  virtual Task<Result<bool>> HasAdapter(const Tun2SocksStartOptions& options) = 0;
  // Gives the adapter its address, and sends the machine's traffic into it.
  virtual Task<Result<>> Configure(const Tun2SocksStartOptions& options) = 0;
  // Sends IPv6 into the adapter as well. Every setting is tried; the first failure is given, and leaves IPv6
  // on its ordinary way out.
  virtual Task<Result<>> RouteIPv6(const Tun2SocksStartOptions& options) = 0;
  virtual Task<Result<bool>> IsConfigured(const Tun2SocksStartOptions& options) = 0;
  // Undoes what does not vanish with the adapter. It may well be gone already, so nothing can fail.
  virtual Task<> RemoveRoutes(const Tun2SocksStartOptions& options) = 0;
};

// Each system has its own of these two.
NetworkTools& SystemNetworkTools();
// Looks only in the system's own directories: the engine runs with high rights.
std::string SystemToolPath(const std::string& name);

}  // namespace ostrel

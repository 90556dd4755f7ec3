#include "ostrel_sdk/utils/free_ports.h"

#include "duvu/common/net/socket/socket.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

std::vector<int64_t> GetFreePorts(int64_t count) {
  // All are held until the last is bound, which keeps the system from giving a port twice.
  std::vector<std::unique_ptr<net::Listener>> listeners;
  std::vector<int64_t> ports;
  while (std::ssize(ports) < count) {
    auto listener = net::Listen(net::TCPDestination(net::kLocalHostIP, 0));
    if (!listener) return {};
    ports.push_back(listeners.emplace_back(std::move(*listener))->LocalAddr().Port);
  }
  return ports;
}

}  // namespace ostrel

// Decides which of an outbound's connections share multiplexed ones, and keeps those.
#pragma once

#include "duvu/common/mux/client.h"

namespace duvu::app::proxyman {
class MultiplexingConfig;
}

namespace duvu::app::proxyman::outbound {

class Multiplexer {
 public:
  Multiplexer(const MultiplexingConfig& config, const mux::ClientManager::Carrier& carrier);

  // Tells whether the link has become a session. If not, it needs a connection of its own.
  Result<bool> Dispatch(const Context& ctx, const transport::Link& link);
  // Ends the multiplexed connections and their sessions.
  void Close();

 private:
  mux::ClientManager* ManagerFor(net::Network network);

  std::optional<mux::ClientManager> mux_, xudp_;
  bool carries_udp_;
  std::string udp443_;
};

}  // namespace duvu::app::proxyman::outbound

// Where the core's outgoing connections meet the operating system. The dialer in effect is process-wide.
#pragma once

#include <memory>
#include <vector>

#include "duvu/common/net/socket/socket.h"
#include "duvu/common/session/session.h"

namespace duvu::transport::internet {

class SocketConfig;

class SystemDialer {
 public:
  virtual ~SystemDialer() = default;
  // From the given local address, if any. The settings may be none.
  virtual Task<Result<net::ConnectionPtr>> Dial(Context ctx, std::optional<net::Address> source,
                                                net::Destination destination,
                                                const SocketConfig* settings) = 0;
};

// Sees each new TCP socket before it connects, with the name of the network and the peer's address. Its
// failure is logged and does not stop the dial.
using Controller =
    std::function<Result<>(std::string_view network, std::string_view address, net::SocketHandle)>;

// For a UDP destination it gives a PacketConnWrapper, unless the settings name an address and a port to bind.
class DefaultSystemDialer final : public SystemDialer {
 public:
  Task<Result<net::ConnectionPtr>> Dial(Context ctx, std::optional<net::Address> source,
                                        net::Destination destination, const SocketConfig* settings) override;
  void AddController(Controller controller) { controllers_.push_back(std::move(controller)); }

 private:
  void Control(const Context& ctx, net::SocketHandle socket, const net::Destination& peer) const;

  std::vector<Controller> controllers_;
};

// With none, a fresh default dialer without controllers.
void UseAlternativeSystemDialer(std::shared_ptr<SystemDialer> dialer);
// Adds to the dialer in effect, which must be a default one.
Result<> RegisterDialerController(Controller controller);

// Dials from the gateway of the context's Outbound record. Settings can add a domain strategy and an outbound
// to dial through; for those the context must carry the instance.
Task<Result<net::ConnectionPtr>> DialSystem(Context ctx, net::Destination destination,
                                            const SocketConfig* settings = nullptr);

}  // namespace duvu::transport::internet

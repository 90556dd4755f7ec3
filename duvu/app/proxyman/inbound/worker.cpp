#include "duvu/app/proxyman/inbound/worker.h"

#include "duvu/transport/internet/udp/hub.h"

namespace duvu::app::proxyman::inbound {

using net::Network;
namespace internet = transport::internet;

Result<std::unique_ptr<Worker>> Worker::Open(Receiver& receiver, net::Port port) {
  std::unique_ptr<Worker> worker(new Worker(receiver, port));
  if (receiver.OnUnixSocket()) {
    if (!receiver.Supports(Network::UNIX) && !receiver.Supports(Network::TCP)) {
      return Fail("the protocol cannot listen on a Unix socket");
    }
    TRY(worker->Listen(Network::UNIX));
    return worker;
  }
  for (const Network network : {Network::TCP, Network::UDP}) {
    if (receiver.Supports(network)) TRY(worker->Listen(network));
  }
  return worker;
}

Result<> Worker::Listen(Network network) {
  const net::Destination local{receiver_.Address().value_or(net::kAnyIPv6), port_, network};
  auto listener = network == Network::UDP ? internet::udp::ListenUDP(local, receiver_.Stream())
                                          : internet::Listen(local, receiver_.Stream());
  if (!listener) return Fail("failed to listen on ", local).Base(listener.error()).AtWarning();
  if (port_ == 0) port_ = (*listener)->LocalAddr().Port;
  const net::Destination gateway{receiver_.Address().value_or(net::kAnyIP), port_, network};
  LogInfo("listening on ", gateway);
  listeners_.Spawn(AcceptAll(std::move(*listener), gateway));
  return {};
}

Task<> Worker::AcceptAll(internet::ListenerPtr listener, net::Destination gateway) {
  while (auto connection = co_await listener->Accept()) receiver_.Serve(std::move(*connection), gateway);
}

}  // namespace duvu::app::proxyman::inbound

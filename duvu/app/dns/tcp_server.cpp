/*
 * Asks a name server over TCP, either through the core's routing or by a direct dial, depending on
 * whether a dispatcher was given. SendQuery passes Exchange to the base class, which calls it for
 * the messages of the query; Exchange dials and leaves the framing and parsing to
 * ExchangeOverStream.
 */
#include "duvu/app/dns/cached_server.h"
#include "duvu/app/dns/kinds.h"
#include "duvu/transport/internet/system_dialer.h"

namespace duvu::app::dns {
namespace {

class TCPNameServer final : public CachedServer {
 public:
  // The base class is initialized first, so the name is made from the destination before that is
  // moved into its member.
  TCPNameServer(net::Destination destination, Dispatcher* dispatcher, ServerStrategy strategy)
      : CachedServer(Concat(dispatcher ? "TCP" : "TCPL", "//", destination.NetAddr()), strategy),
        destination_(std::move(destination)),
        dispatcher_(dispatcher) {}

  // Running exchanges use destination_ and dispatcher_ through this object, so they are stopped
  // before the members go.
  ~TCPNameServer() override { Tasks().Abort(); }

 private:
  Task<> SendQuery(Context ctx, std::string fqdn, Bytes client_ip, IPOption option) override {
    LogDebug(ctx, Name(), " querying DNS for: ", fqdn);
    SendExchanges(ctx, fqdn, client_ip, option, "dns",
                  [this](Context ctx, const Request& request, buf::Buffer packed) {
                    return Exchange(std::move(ctx), request, std::move(packed));
                  });
    co_return;
  }

  Task<Result<net::ConnectionPtr>> Dial(Context ctx) {
    if (!dispatcher_) co_return co_await transport::internet::DialSystem(ctx, destination_);
    co_return DispatchConnection(*dispatcher_, ctx, destination_, destination_.String());
  }

  // A connection for each message, closed when it has been answered.
  Task<Result<IPRecord>> Exchange(Context ctx, Request request, buf::Buffer packed) {
    const net::ConnectionPtr conn = CO_TRY(Wrap(co_await Dial(ctx), "failed to dial namesever"));
    // Awaited here and not handed on, since conn and request live in this coroutine's frame and
    // the exchange refers to them.
    co_return co_await ExchangeOverStream(*conn, request, std::move(packed));
  }

  net::Destination destination_;
  Dispatcher* dispatcher_;
};

}  // namespace

Result<std::unique_ptr<Server>> NewTCPNameServer(const http::Url& url, Dispatcher* dispatcher,
                                                 ServerStrategy strategy) {
  return std::make_unique<TCPNameServer>(HostDestination(url, 53, net::Network::TCP), dispatcher, strategy);
}

}  // namespace duvu::app::dns

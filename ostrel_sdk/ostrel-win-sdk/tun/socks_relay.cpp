#include "ostrel_sdk/ostrel-win-sdk/tun/socks_relay.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/task/task.h"
#include "duvu/proxy/socks/client_handshake.h"
#include "duvu/proxy/socks/udp.h"

namespace ostrel {
namespace {

namespace socks = proxy::socks;

constexpr Duration kHandshakeLimit = 10s;
constexpr Duration kDatagramIdleLimit = 60s;
// Resolvers take a new port for each question, so their flows are many and short.
constexpr Duration kDnsIdleLimit = 10s;
constexpr net::Port kDnsPort = 53;

Task<Result<net::Destination>> Request(net::Destination target, buf::BufferedReader& in, buf::Writer& out) {
  return WithTimeout(kHandshakeLimit, socks::ClientHandshake(std::move(target), nullptr, in, out));
}

Task<Result<>> CopyAndShut(buf::Reader& from, net::Connection& to) {
  CO_TRY(co_await buf::Copy(from, to));
  co_return co_await to.CloseWrite();
}

// Speaks with the server's relay, and with nobody else.
class RelaySocket final : public buf::Reader, public buf::Writer {
 public:
  RelaySocket(std::unique_ptr<net::UdpSocket> socket, net::Destination relay)
      : socket_(std::move(socket)), relay_(std::move(relay)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    buf::MultiBuffer genuine;
    while (genuine.IsEmpty()) {
      buf::MultiBuffer datagrams = CO_TRY(co_await socket_->Receive());
      for (buf::Buffer& datagram : datagrams) {
        if (datagram.UDP == relay_) genuine.Append(std::move(datagram));
      }
    }
    co_return genuine;
  }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override {
    for (const buf::Buffer& datagram : datagrams) CO_TRY(co_await socket_->SendTo(datagram.Bytes(), relay_));
    co_return {};
  }

 private:
  std::unique_ptr<net::UdpSocket> socket_;
  net::Destination relay_;
};

}  // namespace

Task<Result<>> RelayStream(net::Connection& client, const net::Destination& proxy) {
  const net::ConnectionPtr server = CO_TRY(co_await net::Connect(proxy));
  buf::BufferedReader in(*server);
  CO_TRY(co_await Request(client.LocalAddr(), in, *server));
  co_return co_await task::Run(CopyAndShut(client, *server), CopyAndShut(in, client));
}

Task<Result<>> RelayDatagrams(net::Connection& client, const net::Destination& proxy) {
  const net::ConnectionPtr control = CO_TRY(co_await net::Connect(proxy));
  const net::Destination target = client.LocalAddr();
  buf::BufferedReader in(*control);
  const net::Destination bound = CO_TRY(co_await Request(target, in, *control));

  // The server is on this machine, whatever address it names; any other might lead back into the adapter.
  RelaySocket relay(CO_TRY(net::ListenUdp(net::UDPDestination(proxy.Address, 0))),
                    net::UDPDestination(proxy.Address, bound.Port));
  socks::UDPReader answers(relay);
  socks::UDPWriter requests(relay, target);
  signal::ActivityTimer timer(target.Port == kDnsPort ? kDnsIdleLimit : kDatagramIdleLimit);
  const Result<> ended = co_await timer.CancelAfterInactivity(task::Race(
      buf::Copy(client, requests, {.UpdateActivity = &timer}),
      buf::Copy(answers, client, {.UpdateActivity = &timer}), buf::Copy(in, buf::DiscardingWriter())));
  co_return ended || ended.error().Is(ErrCanceled) ? Result<>() : ended;
}

}  // namespace ostrel

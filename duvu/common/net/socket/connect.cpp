/*
 * Opens outgoing connections. Connect adds the destination to the errors of ResolveAndConnect,
 * which resolves a domain, drops addresses of another family than the source, and gives a single
 * address or a Unix path to ConnectOne. Several addresses go to ConnectAny, which runs overlapping
 * ConnectOne attempts that report over a channel, and takes the first success.
 */
#include <boost/asio/ip/tcp.hpp>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/cancel.h"
#include "duvu/common/async/channel.h"
#include "duvu/common/async/one_shot.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/net/socket/stream_socket.h"

namespace duvu::net {
namespace {

// How long an address has to itself before the next one is tried beside it (RFC 8305).
constexpr Duration kHeadStart = 300ms;

Task<Result<ConnectionPtr>> ConnectOne(Destination peer, const ConnectOptions& options) {
  const StreamEndpoint endpoint = CO_TRY(ToStreamEndpoint(peer));
  StreamSocket::Socket socket(IoContext());
  CO_TRY(OpenSocket(socket, endpoint.protocol(), peer, options.Prepare, options.Multipath));
  if (options.Source && peer.Network == Network::TCP && !options.Source->IsUnspecified()) {
    // Port 0 leaves the choice of the local port to the system.
    const StreamEndpoint source = CO_TRY(ToStreamEndpoint(TCPDestination(*options.Source, 0)));
    if (boost::system::error_code failure; socket.bind(source, failure)) co_return SocketError(failure);
  }
  const OneShot<boost::system::error_code> connected;
  // The handler holds its own copy of connected, so it can still run after a cancelled task has
  // destroyed its frame and socket.
  socket.async_connect(endpoint, [connected](boost::system::error_code failure) { connected.Set(failure); });
  if (const auto failure = CO_TRY(co_await connected.Take())) co_return SocketError(failure);
  co_return std::make_unique<StreamSocket>(std::move(socket), std::move(peer));
}

Task<Result<ConnectionPtr>> ConnectAny(std::vector<Address> addresses, Port port,
                                       const ConnectOptions& options) {
  // There is room for one outcome per address, which is what an attempt sends, so TrySend does not
  // find the channel full.
  Channel<Result<ConnectionPtr>> outcomes(addresses.size());
  // Declared after the channel, so it is destroyed first, while the channel that its tasks use
  // still exists.
  TaskGroup attempts;
  std::optional<Error> first_failure;
  for (size_t started = 0, failed = 0; failed < addresses.size();) {
    if (started < addresses.size()) {
      attempts.Spawn([&, peer = TCPDestination(addresses[started++], port)]() -> Task<> {
        outcomes.TrySend(co_await ConnectOne(peer, options));
      });
    }
    // A failure ends the wait early. If the first address fails after 100 ms, the second starts
    // then, not at 300 ms. Once the last has started, there is no time limit.
    auto outcome =
        co_await WithTimeout(started < addresses.size() ? kHeadStart : Duration::max(), outcomes.Receive());
    // Comes before an empty outcome is taken for a timeout, so that a cancelled task does not
    // start another attempt.
    CO_TRY(co_await CheckCancelled{});
    if (!outcome) continue;
    if (*outcome) co_return std::move(*outcome);
    if (failed++ == 0) first_failure = outcome->error();
  }
  // The fallback text is for an empty list, where the loop does not run at all.
  co_return first_failure.value_or(Error("no suitable address found"));
}

Task<Result<ConnectionPtr>> ResolveAndConnect(const Destination& destination, const ConnectOptions& options) {
  if (destination.Network == Network::UNIX) co_return co_await ConnectOne(destination, options);
  std::vector<Address> addresses{destination.Address};
  if (destination.Address.IsDomain()) addresses = CO_TRY(co_await Resolve(destination.Address.Domain()));
  if (options.Source && !options.Source->IsUnspecified()) {
    // A socket bound to an address of one family cannot connect to the other.
    std::erase_if(addresses,
                  [&](const Address& address) { return address.Family() != options.Source->Family(); });
  }
  if (addresses.size() == 1)
    co_return co_await ConnectOne(TCPDestination(addresses[0], destination.Port), options);
  co_return co_await ConnectAny(std::move(addresses), destination.Port, options);
}

}  // namespace

Task<Result<ConnectionPtr>> Connect(Destination destination, ConnectOptions options) {
  auto connection = co_await ResolveAndConnect(destination, options);
  if (connection) co_return connection;
  co_return Error(Concat("dial ", SystemString(destination.Network), " ", destination.NetAddr()))
      .Base(connection.error());
}

}  // namespace duvu::net

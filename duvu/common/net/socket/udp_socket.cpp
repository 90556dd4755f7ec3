/*
 * Receives and sends datagrams on one bound UDP socket. ListenUdp opens it, if need be with IPv4
 * in place of IPv6. Receive gathers what has already arrived into one list and waits only when
 * there is nothing to deliver, while SendTo sends one datagram per call. Both need a non-blocking
 * socket, since would_block tells them when to wait.
 */
#include <optional>

#include <boost/asio/ip/udp.hpp>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/cancel.h"
#include "duvu/common/net/socket/endpoint.h"

namespace duvu::net {
namespace {

namespace asio = boost::asio;
using asio::ip::udp;

constexpr size_t kMostDatagramsPerRead = 32;
// The systems' defaults overflow within a millisecond at the rates that a tunnel carries.
constexpr int kSocketBufferSize = 4 << 20;

// Open must succeed before the other calls: it opens the socket and sets local_, whose family
// decides how SendTo writes an address.
class DatagramSocket final : public UdpSocket {
 public:
  Result<> Open(const Destination& local, const PrepareSocket& prepare) {
    if (!local.Address.IsIP()) return Fail("not an IP address: ", local.Address);
    const udp::endpoint endpoint(ToAsio(local.Address), local.Port);
    TRY(OpenSocket(socket_, endpoint.protocol(), local, prepare));
    boost::system::error_code failure;
    // A system may refuse these sizes. The failure is overwritten by that of bind, so the socket
    // opens all the same.
    socket_.set_option(Socket::receive_buffer_size(kSocketBufferSize), failure);
    socket_.set_option(Socket::send_buffer_size(kSocketBufferSize), failure);
    if (socket_.bind(endpoint, failure)) return SocketError(failure);
    // For port 0 the system picks a free port, so the real one is asked for after the bind.
    local_ = UDPDestination(local.Address, socket_.local_endpoint(failure).port());
    return {};
  }

  Task<Result<buf::MultiBuffer>> Receive() override {
    // A kept failure is given once; the exchange clears it, and the read after this one tries the
    // socket again.
    if (pending_) co_return *std::exchange(pending_, std::nullopt);
    for (;;) {
      // Counted inside the loop, since a round may deliver nothing and start over without a wait.
      if (readable_.ShouldYield()) CO_TRY(co_await YieldTurn());
      CO_TRY(co_await CheckCancelled{});
      buf::MultiBuffer datagrams;
      boost::system::error_code failure;
      // Stops at the first failure, which is usually would_block once the queue is empty. Dropped
      // datagrams count towards the 32 but add nothing to the list.
      for (size_t i = 0; i < kMostDatagramsPerRead && !failure; ++i) failure = ReceiveOne(datagrams);
      if (datagrams.Count() > 0) {
        // The datagrams before a failure are delivered first, and the failure is the next read's.
        if (failure && !WouldBlock(failure)) pending_ = SocketError(failure);
        co_return datagrams;
      }
      // If all 32 were dropped, failure is clear and neither branch applies, so the next round
      // reads on.
      if (WouldBlock(failure)) {
        CO_TRY(co_await readable_.Wait(socket_, Socket::wait_read));
      } else if (failure) {
        co_return SocketError(failure);
      }
    }
  }

  Task<Result<>> SendTo(ByteView datagram, Destination to) override {
    if (!to.Address.IsIP()) co_return Fail("not an IP address: ", to.Address);
    asio::ip::address ip = ToAsio(to.Address);
    if (ip.is_v4() && local_.Address.IsIPv6()) ip = make_address_v6(asio::ip::v4_mapped, ip.to_v4());
    CO_TRY(co_await CheckCancelled{});
    // No lock is needed as on a stream: a datagram goes out whole in one call, so senders can't
    // mix their bytes.
    for (;;) {
      boost::system::error_code failure;
      socket_.send_to(asio::buffer(datagram.data(), datagram.size()), {ip, to.Port}, 0, failure);
      if (!failure) co_return {};
      if (!WouldBlock(failure)) co_return SocketError(failure);
      CO_TRY(co_await writable_.Wait(socket_, Socket::wait_write));
    }
  }

  Destination LocalAddr() const override { return local_; }

  void Close() override {
    boost::system::error_code ignored;
    socket_.close(ignored);
  }

 private:
  using Socket = asio::basic_datagram_socket<udp, asio::io_context::executor_type>;

  // A clear result means "go on", not that a datagram was added: dropped ones and the errors that
  // Windows reports late give it too.
  boost::system::error_code ReceiveOne(buf::MultiBuffer& datagrams) {
    buf::Buffer buffer;
    // One byte more than a buffer holds shows that a datagram was too long.
    uint8_t overflow;
    const std::array areas{asio::buffer(buffer.Room().data(), buf::kSize), asio::buffer(&overflow, 1)};
    udp::endpoint source;
    boost::system::error_code failure;
    const size_t size = socket_.receive_from(areas, source, 0, failure);
    // Windows reports here that an earlier datagram was not delivered, or that this one was cut.
    if (failure == asio::error::connection_refused || failure == asio::error::connection_reset ||
        failure == asio::error::network_reset || failure == asio::error::message_size) {
      return {};
    }
    // If kSize were 1000, a datagram of 1000 bytes would be kept, while one of 1500 would also
    // fill the extra byte, give a size of 1001 and be dropped.
    if (!failure && size > 0 && size <= buf::kSize) {
      buffer.Extend(size);
      buffer.UDP = UDPDestination(FromAsio(source.address()), source.port());
      datagrams.Append(std::move(buffer));
    }
    return failure;
  }

  Socket socket_{IoContext()};
  Destination local_;
  Readiness readable_, writable_;
  std::optional<Error> pending_;
};

}  // namespace

Result<std::unique_ptr<UdpSocket>> ListenUdp(const Destination& local, const PrepareSocket& prepare) {
  auto socket = std::make_unique<DatagramSocket>();
  const Result<> opened = socket->Open(local, prepare);
  if (opened) return socket;
  // Only the "any" address has an IPv4 counterpart; for a specific IPv6 address the failure is
  // reported. The second call can't come here again, because its address is kAnyIP.
  if (local.Address == kAnyIPv6 && opened.error().Code() == std::errc::address_family_not_supported) {
    return ListenUdp(UDPDestination(kAnyIP, local.Port), prepare);
  }
  return Error(Concat("listen udp ", local.Address, ":", local.Port)).Base(opened.error());
}

}  // namespace duvu::net

// The operating system's sockets and its resolver. An idle socket holds no buffer.
#pragma once

#include <functional>
#include <vector>

#include "duvu/common/net/conn/connection.h"

namespace duvu::net {

// A descriptor on Linux, a SOCKET on Windows.
using SocketHandle = intptr_t;

// Sets options on a new socket before it is bound. It is told the address that the socket is for: the peer's
// when connecting, otherwise the local one. A failure fails the operation.
using PrepareSocket = std::function<Result<>(SocketHandle, const Destination&)>;

struct ConnectOptions {
  // The local address to send from.
  std::optional<Address> Source;
  PrepareSocket Prepare;
  // Multipath TCP where the system has it; the peer may still answer in plain TCP.
  bool Multipath = false;
};

// To a TCP or Unix destination; "@name" is an abstract Unix socket. The addresses of a domain are tried side
// by side, each with a head start. It has no time limit of its own.
Task<Result<ConnectionPtr>> Connect(Destination destination, ConnectOptions options = {});

// Whether it is a TCP or Unix socket itself, rather than a layer or a stream inside one.
bool IsStreamSocket(const Connection& connection);

// All addresses of a host, in the order of the system's resolver. Its "no such host" is ErrNoSuchHost, and
// its "no data", for a name that exists but has no address, ErrNoAddress.
Task<Result<std::vector<Address>>> Resolve(std::string host);
inline const Error ErrNoSuchHost{"no such host"};
inline const Error ErrNoAddress{"no address associated with hostname"};

class Listener {
 public:
  virtual ~Listener() = default;
  // Rides out passing failures, such as a lack of descriptors, and fails only when closed or cancelled.
  virtual Task<Result<ConnectionPtr>> Accept() = 0;
  virtual Destination LocalAddr() const = 0;
  virtual void Close() = 0;
};

// On a TCP destination with an IP address, or a Unix one. "::" also accepts IPv4. Multipath TCP is offered
// where the system has it.
Result<std::unique_ptr<Listener>> Listen(const Destination& local, const PrepareSocket& prepare = nullptr,
                                         bool multipath = false);

class UdpSocket {
 public:
  virtual ~UdpSocket() = default;
  // One or more datagrams, each marked with its source. Empty ones and those beyond buf::kSize are dropped.
  virtual Task<Result<buf::MultiBuffer>> Receive() = 0;
  // To an IP address.
  virtual Task<Result<>> SendTo(ByteView datagram, Destination to) = 0;
  virtual Destination LocalAddr() const = 0;
  virtual void Close() = 0;
};

// On an IP address. "::" also serves IPv4, and serves it alone on a system without IPv6.
Result<std::unique_ptr<UdpSocket>> ListenUdp(const Destination& local,
                                             const PrepareSocket& prepare = nullptr);

}  // namespace duvu::net

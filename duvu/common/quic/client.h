// A QUIC client: one connection over a UDP socket of its own, with bidirectional streams that read and write
// like any connection. It runs on the loop; nothing outside this folder sees the QUIC or TLS library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "duvu/common/async/clock.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::quic {

struct ClientConfig {
  // What the server's certificate must name: a domain, which is also sent as the server name, or a bare IP
  // address.
  std::string ServerName;
  // Offered in this order.
  std::vector<std::string> Alpn;
  // A PEM file of the certificates to trust; empty for the system's roots.
  std::string CAFile;
  // From the first packet to a finished handshake.
  Duration HandshakeTimeout = 10s;
  // Silence after which the connection is given up.
  Duration IdleTimeout = 30s;
};

class Connection {
 public:
  virtual ~Connection() = default;

  // A new bidirectional stream, once the server allows one more. Its CloseWrite ends what it sends, its
  // Close resets it. It may outlive the connection, and then fails.
  virtual Task<Result<net::ConnectionPtr>> OpenStream() = 0;
  // Until the connection ends for any reason: closed here or by the peer, an error, the idle time-out.
  virtual bool Active() const = 0;
  // The protocol that the server chose.
  virtual std::string Alpn() const = 0;
  // Tells the peer, with an application error code, and fails the streams. May be called again.
  virtual void Close(uint64_t code = 0, std::string_view reason = {}) = 0;
};

// Resolves a domain first. Fails when the handshake does not finish within the config's time-out, or as
// soon as the calling task is cancelled.
Task<Result<std::unique_ptr<Connection>>> Dial(net::Destination server, ClientConfig config);

}  // namespace duvu::quic

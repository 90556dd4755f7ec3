// A connection under a security layer. Beyond reading and writing it tells what was negotiated, and it can
// step aside, one direction at a time, for a flow whose payload is encrypted already. docs/tls.md draws its
// states.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/net/conn/connection.h"

namespace duvu::secure {

struct ConnectionState {
  // As on the wire: 0x0304 is TLS 1.3.
  uint16_t Version = 0;
  // The name that the client sent, and the protocol agreed by ALPN; either may be empty.
  std::string ServerName;
  std::string NegotiatedProtocol;
  bool DidResume = false;
};

class Connection : public net::ConnectionLayer {
 public:
  using ConnectionLayer::ConnectionLayer;

  // Completes the handshake, unless that has happened. Reads and writes do so by themselves.
  virtual Task<Result<>> Handshake() = 0;
  // Empty before the handshake is complete.
  virtual ConnectionState State() const = 0;
  // What the peer presented, in DER, its own first; empty before the handshake.
  virtual std::vector<Bytes> PeerCertificates() const { return {}; }

  // From now on a read decrypts one record only, since what follows it may not be ours. To be called before
  // the peer can have switched.
  virtual void PrepareDirectCopy() = 0;
  // The peer will not switch after all, so a read may again decrypt all that has arrived.
  virtual void AbandonDirectCopy() = 0;
  // Later reads give the bytes that were received but not decrypted, and then those of the connection
  // beneath. No plaintext is ever pending: a read hands out all of its record. Layers above go on working,
  // and counting.
  virtual void SwitchReadsToDirect() = 0;
  // Later writes go straight to the connection beneath, and this layer never sends anything again.
  virtual void SwitchWritesToDirect() = 0;
};

// The outermost security layer of a connection, looking through all others; null when there is none.
inline Connection* Find(net::Connection& connection) {
  for (net::Connection* layer = &connection; layer; layer = layer->Inner()) {
    if (auto* found = dynamic_cast<Connection*>(layer)) return found;
  }
  return nullptr;
}

}  // namespace duvu::secure

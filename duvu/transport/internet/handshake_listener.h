// Listeners on top of listeners, for layers that must talk to a peer before they have a connection to give.
#pragma once

#include "duvu/transport/internet/transport.h"

namespace duvu::transport::internet {

// Owns a listener and passes everything through to it. A layer overrides what it changes.
class ListenerLayer : public net::Listener {
 public:
  explicit ListenerLayer(ListenerPtr inner) : inner_(std::move(inner)) {}

  Task<Result<net::ConnectionPtr>> Accept() override { return inner_->Accept(); }
  net::Destination LocalAddr() const override { return inner_->LocalAddr(); }
  void Close() override { inner_->Close(); }

 protected:
  const ListenerPtr inner_;
};

using YieldConnection = std::function<void(net::ConnectionPtr)>;

// Serves one accepted connection and yields what comes of it: one connection, or one for each of its streams.
// It sets its own time limits.
using Handshake = std::function<Task<Result<>>(net::ConnectionPtr, const YieldConnection&)>;

// Each handshake has a task of its own, so a slow peer holds up nobody. Failures are logged. Closing the
// listener drops the handshakes that still run.
ListenerPtr WithHandshake(ListenerPtr listener, Handshake handshake);

}  // namespace duvu::transport::internet

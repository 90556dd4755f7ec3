#include "duvu/transport/internet/handshake_listener.h"

#include "duvu/common/async/channel.h"
#include "duvu/common/async/task_group.h"

namespace duvu::transport::internet {
namespace {

class HandshakeListener final : public ListenerLayer {
 public:
  HandshakeListener(ListenerPtr inner, Handshake handshake)
      : ListenerLayer(std::move(inner)), handshake_(std::move(handshake)) {
    tasks_.Spawn(AcceptAll());
  }

  Task<Result<net::ConnectionPtr>> Accept() override {
    auto connection = co_await ready_.Receive();
    if (!connection && connection.error() == ErrEOF) co_return ErrClosedConnection;
    co_return connection;
  }

  void Close() override {
    tasks_.Abort();
    inner_->Close();
    ready_.Close();
  }

 private:
  Task<> AcceptAll() {
    while (auto connection = co_await inner_->Accept()) tasks_.Spawn(Serve(std::move(*connection)));
    ready_.Close();
  }

  Task<> Serve(net::ConnectionPtr connection) {
    const net::Destination peer = connection->RemoteAddr();
    if (const Result<> served = co_await handshake_(std::move(connection), yield_); !served) {
      WriteToLog(Fail("failed to serve a connection from ", peer).Base(served.error()));
    }
  }

  Handshake handshake_;
  // Needs no bound: whoever accepts takes each connection at once.
  Channel<net::ConnectionPtr> ready_{SIZE_MAX};
  const YieldConnection yield_ = [this](net::ConnectionPtr ready) { ready_.TrySend(std::move(ready)); };
  TaskGroup tasks_;
};

}  // namespace

ListenerPtr WithHandshake(ListenerPtr listener, Handshake handshake) {
  return std::make_unique<HandshakeListener>(std::move(listener), std::move(handshake));
}

}  // namespace duvu::transport::internet

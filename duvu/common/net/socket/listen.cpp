#include <boost/asio/basic_socket_acceptor.hpp>

#include "duvu/common/async/asio.h"
#include "duvu/common/log/log.h"
#include "duvu/common/net/socket/stream_socket.h"

namespace duvu::net {
namespace {

constexpr Duration kPauseAfterFailure = 200ms;

class StreamListener final : public Listener {
 public:
  Result<> Open(const Destination& local, const PrepareSocket& prepare) {
    const StreamEndpoint endpoint = TRY(ToStreamEndpoint(local));
    TRY(OpenSocket(acceptor_, endpoint.protocol(), local, prepare));
    AllowRebinding(static_cast<SocketHandle>(acceptor_.native_handle()));
    boost::system::error_code failure;
    if (acceptor_.bind(endpoint, failure) || acceptor_.listen(Acceptor::max_listen_connections, failure)) {
      return SocketError(failure);
    }
    local_ = FromStreamEndpoint(acceptor_.local_endpoint(failure));
    return {};
  }

  Task<Result<ConnectionPtr>> Accept() override {
    for (;;) {
      // The connections that were accepted get their turn before more are.
      CO_TRY(co_await YieldTurn());
      if (!acceptor_.is_open()) co_return ErrClosedConnection;
      StreamSocket::Socket socket(IoContext());
      StreamEndpoint peer;
      boost::system::error_code failure;
      if (!acceptor_.accept(socket, peer, failure)) {
        KeepFromChildren(static_cast<SocketHandle>(socket.native_handle()));
        co_return std::make_unique<StreamSocket>(std::move(socket), FromStreamEndpoint(peer));
      }
      if (WouldBlock(failure)) {
        CO_TRY(co_await readable_.Wait(acceptor_, Acceptor::wait_read));
      } else if (failure != boost::asio::error::connection_aborted) {
        WriteToLog(Fail("failed to accept a connection on ", local_).Base(SocketError(failure)).AtWarning());
        CO_TRY(co_await Sleep(kPauseAfterFailure));
      }
    }
  }

  Destination LocalAddr() const override { return local_; }

  void Close() override {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
  }

 private:
  using Acceptor = boost::asio::basic_socket_acceptor<boost::asio::generic::stream_protocol,
                                                      boost::asio::io_context::executor_type>;
  Acceptor acceptor_{IoContext()};
  Destination local_;
  Readiness readable_;
};

}  // namespace

Result<std::unique_ptr<Listener>> Listen(const Destination& local, const PrepareSocket& prepare) {
  auto listener = std::make_unique<StreamListener>();
  if (const Result<> opened = listener->Open(local, prepare); !opened) {
    return Error(Concat("listen ", SystemString(local.Network), " ", local.NetAddr())).Base(opened.error());
  }
  return listener;
}

}  // namespace duvu::net

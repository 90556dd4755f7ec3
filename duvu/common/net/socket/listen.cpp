/*
 * Listens on a TCP or Unix address and hands out the accepted connections. Listen returns a
 * StreamListener after Open has succeeded. Accept and a background handler share one pending
 * accept in next_: StartAccepting creates it, the handler stores the outcome and wakes the
 * waiters, and one caller takes it and wraps its socket in a StreamSocket.
 */
#include <boost/asio/basic_socket_acceptor.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "duvu/common/async/asio.h"
#include "duvu/common/log/log.h"
#include "duvu/common/net/socket/stream_socket.h"

namespace duvu::net {
namespace {

constexpr Duration kPauseAfterFailure = 200ms;

class StreamListener final : public Listener {
 public:
  Result<> Open(const Destination& local, const PrepareSocket& prepare, bool multipath) {
    const StreamEndpoint endpoint = TRY(ToStreamEndpoint(local));
    TRY(OpenSocket(acceptor_, endpoint.protocol(), local, prepare, multipath));
    // Has to come before bind, which is where the option takes effect.
    AllowRebinding(static_cast<SocketHandle>(acceptor_.native_handle()));
    boost::system::error_code failure;
    if (acceptor_.bind(endpoint, failure) || acceptor_.listen(Acceptor::max_listen_connections, failure)) {
      return SocketError(failure);
    }
    // Asked back from the system, so a listener on port 0 knows the port that it was given.
    local_ = FromStreamEndpoint(acceptor_.local_endpoint(failure));
    return {};
  }

  Task<Result<ConnectionPtr>> Accept() override {
    for (;;) {
      // The connections that were accepted get their turn before more are.
      CO_TRY(co_await YieldTurn());
      // Looked at again in each round, since Close may have run while this task waited.
      if (!acceptor_.is_open()) co_return ErrClosedConnection;
      if (!next_) StartAccepting();
      if (!next_->outcome) {
        CO_TRY(co_await next_->waiters.Wait());
        // Being woken promises nothing: another caller may have taken the connection, or the
        // listener may be closed. So the checks start over.
        continue;
      }
      // Moving it out leaves next_ empty, so no second caller gets this connection and the next
      // round starts a new accept.
      const auto accepted = std::move(next_);
      const boost::system::error_code failure = *accepted->outcome;
      if (!failure) {
        InheritNoDelay(accepted->socket);
        co_return std::make_unique<StreamSocket>(std::move(accepted->socket),
                                                 FromStreamEndpoint(accepted->peer));
      } else if (failure != boost::asio::error::connection_aborted) {
        WriteToLog(Fail("failed to accept a connection on ", local_).Base(SocketError(failure)).AtWarning());
        // A lasting failure, such as having no file descriptors left, would otherwise repeat at
        // once and keep the loop spinning. An aborted connection skips both the log and the pause.
        CO_TRY(co_await Sleep(kPauseAfterFailure));
      }
    }
  }

  Destination LocalAddr() const override { return local_; }

  void Close() override {
    boost::system::error_code ignored;
    // Closing cancels the pending accept. Its handler then runs with an error and wakes the
    // waiters, which find the acceptor closed and return ErrClosedConnection.
    acceptor_.close(ignored);
    next_.reset();
  }

 private:
  // Not every system passes the listener's choice on to the sockets that it accepts.
  void InheritNoDelay(StreamSocket::Socket& accepted) const {
    // Unix sockets have no such option.
    if (local_.Network != Network::TCP) return;
    boost::asio::ip::tcp::no_delay no_delay(true);
    boost::system::error_code ignored;
    // Overwrites the true above with the listener's setting; if it cannot be read, true stays.
    acceptor_.get_option(no_delay, ignored);
    accepted.set_option(no_delay, ignored);
  }

  // Windows cannot wait for a listener to become readable, so the accept itself runs in the background. It
  // outlives a caller that gives up, and the next caller gets its connection.
  struct Accepting {
    StreamSocket::Socket socket{IoContext()};
    StreamEndpoint peer;
    std::optional<boost::system::error_code> outcome;
    WaitQueue waiters;
  };

  void StartAccepting() {
    next_ = std::make_shared<Accepting>();
    // The captured pointer keeps the socket and the peer alive while the system fills them in,
    // even after Close has dropped next_.
    acceptor_.async_accept(next_->socket, next_->peer, [next = next_](boost::system::error_code outcome) {
      if (!outcome) KeepFromChildren(static_cast<SocketHandle>(next->socket.native_handle()));
      // On Windows, Asio fills in the address but not its size.
      if (next->peer.size() == 0) next->peer.resize(sizeof(sockaddr_in6));
      // Set before the wake-up, so that a woken caller finds it.
      next->outcome = outcome;
      next->waiters.WakeAll();
    });
  }

  using Acceptor = boost::asio::basic_socket_acceptor<boost::asio::generic::stream_protocol,
                                                      boost::asio::io_context::executor_type>;
  Acceptor acceptor_{IoContext()};
  Destination local_;
  std::shared_ptr<Accepting> next_;
};

}  // namespace

Result<std::unique_ptr<Listener>> Listen(const Destination& local, const PrepareSocket& prepare,
                                         bool multipath) {
  auto listener = std::make_unique<StreamListener>();
  if (const Result<> opened = listener->Open(local, prepare, multipath); !opened) {
    return Error(Concat("listen ", SystemString(local.Network), " ", local.NetAddr())).Base(opened.error());
  }
  return listener;
}

}  // namespace duvu::net

// Waits until a non-blocking socket or descriptor of Asio can be read or written. Tasks do the I/O themselves
// and only wait through this, so the system never holds a task's buffer and giving up loses nothing.
#pragma once

#include <memory>

#include <boost/asio/error.hpp>

#include "duvu/common/async/wait.h"

namespace duvu::net {

class Readiness {
 public:
  // Also returns when the socket is closed or fails; the next attempt then says so.
  template <class Socket>
  Waiter Wait(Socket& socket, typename Socket::wait_type direction) {
    streak_ = 0;
    if (!std::exchange(state_->armed, true)) {
      socket.async_wait(direction, [state = state_](boost::system::error_code) {
        state->armed = false;
        state->waiters.WakeAll();
      });
    }
    return state_->waiters.Wait();
  }

  // Counts an operation, and tells when so many have gone without a wait that others should get a turn.
  bool ShouldYield() { return ++streak_ % 16 == 0; }

 private:
  struct State {
    bool armed = false;
    WaitQueue waiters;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  unsigned streak_ = 0;
};

inline bool WouldBlock(boost::system::error_code code) {
  return code == boost::asio::error::would_block || code == boost::asio::error::try_again;
}

// Asio's error as ours, comparable with std::errc.
inline Error SocketError(boost::system::error_code code) {
  if (code == boost::asio::error::eof) return ErrEOF;
  if (code == boost::asio::error::bad_descriptor) return ErrClosedConnection;
  return Error(std::error_code(code));
}

}  // namespace duvu::net

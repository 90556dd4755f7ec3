// A connection whose peer sends the fuzzer's bytes, in pieces as PiecesOf cuts them, and takes whatever is
// written to it. Like a network, it lets the other tasks run before each piece and before its end, so that
// what a server spawns for a request gets to read it before the hang-up tears it down.
#pragma once

#include "duvu/common/async/wait.h"
#include "duvu/common/net/conn/connection.h"
#include "tests/fuzz/support/fuzz_input.h"

namespace duvu::fuzz {

class FuzzConnection final : public net::Connection {
 public:
  explicit FuzzConnection(std::string_view data) : in_(PiecesOf(data)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    for (int turn = 0; turn < kTurnsPerRead; ++turn) CO_TRY(co_await YieldTurn());
    if (closed_) co_return ErrClosedPipe;
    co_return co_await in_.ReadMultiBuffer();
  }
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer) override {
    if (closed_) co_return ErrClosedPipe;
    co_return {};
  }
  void Close() override { closed_ = true; }
  net::Destination LocalAddr() const override { return net::TCPDestination(net::kLocalHostIP, 443); }
  net::Destination RemoteAddr() const override { return net::TCPDestination(net::kLocalHostIP, 50000); }

 private:
  static constexpr int kTurnsPerRead = 3;

  test::ScriptedReader in_;
  bool closed_ = false;
};

}  // namespace duvu::fuzz

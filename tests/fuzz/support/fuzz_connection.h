// A connection whose peer sends the fuzzer's bytes, in pieces as PiecesOf cuts them, and takes whatever is
// written to it.
#pragma once

#include "duvu/common/net/conn/connection.h"
#include "tests/fuzz/support/fuzz_input.h"

namespace duvu::fuzz {

class FuzzConnection final : public net::Connection {
 public:
  explicit FuzzConnection(std::string_view data) : in_(PiecesOf(data)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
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
  test::ScriptedReader in_;
  bool closed_ = false;
};

}  // namespace duvu::fuzz

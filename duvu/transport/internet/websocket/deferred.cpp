#include "duvu/transport/internet/websocket/deferred.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/mutex.h"

namespace duvu::transport::internet::websocket {
namespace {

class DeferredConnection final : public net::Connection {
 public:
  DeferredConnection(net::Destination remote, std::function<Task<Result<net::ConnectionPtr>>()> dial)
      : remote_(std::move(remote)), dial_(std::move(dial)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    while (!dialed_) CO_TRY(co_await changed_.Wait());
    if (!*dialed_) co_return dialed_->error();
    co_return co_await Inner()->ReadMultiBuffer();
  }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    const auto lock = CO_TRY(co_await writing_.Lock());
    if (!dialed_) Settle(co_await WithStop(closed_.Token(), dial_()));
    if (!*dialed_) co_return dialed_->error();
    co_return co_await Inner()->WriteMultiBuffer(std::move(data));
  }

  void Close() override {
    closed_.Stop();
    Settle(ErrClosedConnection);
    if (Inner()) Inner()->Close();
  }

  net::Destination LocalAddr() const override {
    return Connected() ? Connected()->LocalAddr() : net::TCPDestination(net::kAnyIP, 0);
  }
  net::Destination RemoteAddr() const override { return Connected() ? Connected()->RemoteAddr() : remote_; }
  Connection* Inner() override { return Connected(); }

 private:
  Connection* Connected() const { return dialed_ && *dialed_ ? (*dialed_)->get() : nullptr; }

  void Settle(Result<net::ConnectionPtr> outcome) {
    if (!dialed_) dialed_ = std::move(outcome);
    changed_.WakeAll();
  }

  const net::Destination remote_;
  const std::function<Task<Result<net::ConnectionPtr>>()> dial_;
  std::optional<Result<net::ConnectionPtr>> dialed_;
  WaitQueue changed_;
  Mutex writing_;
  StopSource closed_;
};

}  // namespace

net::ConnectionPtr DialOnFirstWrite(net::Destination remote,
                                    std::function<Task<Result<net::ConnectionPtr>>()> dial) {
  return std::make_unique<DeferredConnection>(std::move(remote), std::move(dial));
}

}  // namespace duvu::transport::internet::websocket

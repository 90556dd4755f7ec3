/*
 * Joins a separate reader and writer into one connection: reads go to Output and writes to Input.
 * The closed_ flag, set by the first Close, refuses later writes and keeps OnClose from running
 * twice.
 */
#include "duvu/common/net/cnc/connection.h"

namespace duvu::cnc {
namespace {

class Adapter final : public net::Connection {
 public:
  explicit Adapter(Options options) : options_(std::move(options)) {}
  ~Adapter() override { Close(); }

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return options_.Output->ReadMultiBuffer(); }
  bool IsTimeoutReader() const override { return options_.Output->IsTimeoutReader(); }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    if (closed_) co_return ErrClosedPipe;
    co_return co_await options_.Input->WriteMultiBuffer(std::move(data));
  }

  Task<Result<>> CloseWrite() override {
    // closed_ stays false, so reading goes on and a later Close still interrupts the reader and
    // runs OnClose.
    options_.Input->Close();
    co_return {};
  }

  void Close() override {
    // The flag is set before anything else happens, so a call back into Close from below returns
    // at once.
    if (std::exchange(closed_, true)) return;
    options_.Output->Interrupt();
    options_.Input->Close();
    if (options_.OnClose) options_.OnClose();
  }

  net::Destination LocalAddr() const override { return options_.LocalAddr; }
  net::Destination RemoteAddr() const override { return options_.RemoteAddr; }

 private:
  Options options_;
  bool closed_ = false;
};

}  // namespace

net::ConnectionPtr NewConnection(Options options) { return std::make_unique<Adapter>(std::move(options)); }

}  // namespace duvu::cnc

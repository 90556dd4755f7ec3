#include "duvu/transport/internet/grpc/connection.h"

#include "duvu/common/grpc/client.h"
#include "duvu/common/grpc/server.h"
#include "duvu/transport/internet/grpc/tunnel.pb.h"

namespace duvu::transport::internet::grpc {
namespace {

// A message can be read only once it is whole.
constexpr size_t kMostPerMessage = 8 * buf::kSize;

template <class Call>
class CallConnection : public net::Connection {
 public:
  CallConnection(http2::StreamPtr stream, Mode mode) : call_(std::move(stream)), mode_(mode) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    buf::MultiBuffer data;
    while (data.IsEmpty()) {
      // On the wire, a Piece is a Pieces of one.
      const Pieces message = CO_TRY(co_await call_.template Receive<Pieces>());
      for (const std::string& piece : message.data()) data.MergeBytes(AsBytes(piece));
    }
    co_return data;
  }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    const auto lock = CO_TRY(co_await writing_.Lock());
    while (!data.IsEmpty()) CO_TRY(co_await Send(data.SplitSize(kMostPerMessage)));
    co_return {};
  }

  void Interrupt() override { call_.Stream().Interrupt(); }
  net::Destination LocalAddr() const override { return call_.Stream().LocalAddr(); }
  net::Destination RemoteAddr() const override { return call_.Stream().RemoteAddr(); }

 protected:
  Call call_;

 private:
  Task<Result<>> Send(const buf::MultiBuffer& data) {
    if (mode_ == Mode::kSingle) {
      Piece message;
      message.set_data(data.String());
      return call_.Send(message);
    }
    Pieces message;
    for (const buf::Buffer& buffer : data) message.add_data(buffer.String().data(), buffer.Len());
    return call_.Send(message);
  }

  const Mode mode_;
  Mutex writing_;
};

class ClientConnection final : public CallConnection<duvu::grpc::ClientCall> {
 public:
  using CallConnection::CallConnection;

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    const Result<> written = co_await CallConnection::WriteMultiBuffer(std::move(data));
    // A refusal explains more than the reset that follows it.
    if (!written) CO_TRY(co_await call_.ReceiveHead());
    co_return written;
  }

  Task<Result<>> CloseWrite() override { return call_.Stream().CloseWrite(); }
  void Close() override { call_.Stream().Close(); }
};

// It has no CloseWrite: the status would end the call in both directions.
class ServerConnection final : public CallConnection<duvu::grpc::ServerCall> {
 public:
  ServerConnection(http2::StreamPtr stream, Mode mode) : CallConnection(std::move(stream), mode) {
    call_.SendHead();
  }
  ~ServerConnection() override { Close(); }

  void Close() override {
    call_.Finish({});
    call_.Stream().Close();
  }
};

}  // namespace

net::ConnectionPtr NewClientConnection(http2::StreamPtr stream, Mode mode) {
  return std::make_unique<ClientConnection>(std::move(stream), mode);
}

net::ConnectionPtr NewServerConnection(http2::StreamPtr stream, Mode mode) {
  return std::make_unique<ServerConnection>(std::move(stream), mode);
}

}  // namespace duvu::transport::internet::grpc

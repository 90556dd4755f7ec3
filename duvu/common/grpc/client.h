// The caller's end of a call:
//
//   grpc::ClientCall call(CO_TRY(client.Open(grpc::CallHead("/package.Service/Method", authority))));
//   const auto reply = CO_TRY(co_await call.Unary<Reply>(request));
#pragma once

#include "duvu/common/grpc/call.h"

namespace duvu::grpc {

// The request that opens a call, for a connection without TLS unless its scheme is changed.
http2::RequestHead CallHead(std::string method_path, std::string authority);

// Destroying it closes the stream gently; Stream().Interrupt() cancels the call at once.
class ClientCall final : public Call {
 public:
  explicit ClientCall(http2::StreamPtr stream) : Call(std::move(stream)) {}

  // Waits until the server has accepted the call, or has ended it. Receiving does so by itself.
  Task<Result<>> ReceiveHead();
  // After the last message: ErrEOF for the status OK, and any other status as an error.
  Task<Result<buf::MultiBuffer>> ReceiveBytes() override;
  void CloseSend() { Stream().Finish(); }

  // For a method with one request. A failure to send shows when receiving, with the server's reason.
  template <class Request>
  Task<> SendOnly(const Request& request) {
    if (co_await Send(request)) CloseSend();
  }

  template <class Reply, class Request>
  Task<Result<Reply>> Unary(const Request& request) {
    co_await SendOnly(request);
    Reply reply = CO_TRY(co_await ReceiveOne<Reply>());
    CO_TRY(co_await ReceiveEnd());
    co_return reply;
  }

 private:
  Task<Result<>> ReceiveEnd();

  bool head_received_ = false;
};

}  // namespace duvu::grpc

/*
 * Runs the caller's side of a call: the response head is checked before the first message, and the
 * end of the stream is turned into the call's status. That status comes from the head or from the
 * trailers, and EndOf treats both alike. Unary sends, takes one reply, and then insists on a
 * proper end.
 */
#include "duvu/common/grpc/client.h"

namespace duvu::grpc {
namespace {

// For an answer that came from a web server instead.
Code CodeOfHttpStatus(int status) {
  switch (status) {
    case 400:
      return Code::Internal;
    case 401:
      return Code::Unauthenticated;
    case 403:
      return Code::PermissionDenied;
    case 404:
      return Code::Unimplemented;
    case 429:
    case 502:
    case 503:
    case 504:
      return Code::Unavailable;
    default:
      return Code::Unknown;
  }
}

// OK becomes ErrEOF, so success here still reaches the caller as an error value that means the
// end.
Error EndOf(const http::Header& fields) {
  const Result<> status = ParseStatus(fields);
  return status ? ErrEOF : status.error();
}

}  // namespace

http2::RequestHead CallHead(std::string method_path, std::string authority) {
  return {.method = "POST",
          .scheme = "http",
          .authority = std::move(authority),
          .path = std::move(method_path),
          .header = {{"Content-Type", kContentType}, {"Te", "trailers"}}};
}

Task<Result<>> ClientCall::ReceiveHead() {
  const http2::ResponseHead head = CO_TRY(co_await Stream().Response());
  // A call without any message may end with its head.
  if (head.header.Has("Grpc-Status")) co_return EndOf(head.header);
  if (head.status != 200 || !HasGrpcContentType(head.header)) {
    co_return StatusError(CodeOfHttpStatus(head.status),
                          Concat("not a gRPC response: HTTP status ", head.status));
  }
  // Set only for a usable head; a call that ended with its head never gets to reading messages.
  head_received_ = true;
  co_return {};
}

Task<Result<buf::MultiBuffer>> ClientCall::ReceiveBytes() {
  if (!head_received_) CO_TRY(co_await ReceiveHead());
  auto message = co_await Call::ReceiveBytes();
  // Only a clean end leads to the trailers; other errors pass unchanged.
  if (!message && message.error() == ErrEOF) co_return EndOf(Stream().Trailers());
  co_return message;
}

Task<Result<>> ClientCall::ReceiveEnd() {
  const auto extra = co_await ReceiveBytes();
  // A value here is a second message, where only the end is allowed.
  if (extra) co_return StatusError(Code::Internal, "more than one reply");
  if (extra.error() != ErrEOF) co_return extra.error();
  co_return {};
}

}  // namespace duvu::grpc

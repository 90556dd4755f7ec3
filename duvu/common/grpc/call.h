// A call in progress: a stream of messages each way. One task may receive while another sends. The typed
// operations take protobuf messages. Compression is neither offered nor accepted.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/grpc/status.h"
#include "duvu/common/http2/stream.h"

namespace duvu::grpc {

inline constexpr size_t kMaxMessageSize = 4 * 1024 * 1024;
inline constexpr char kContentType[] = "application/grpc";

class Call {
 public:
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  virtual ~Call() = default;

  // ErrEOF after the last message. A cancelled receive loses nothing.
  virtual Task<Result<buf::MultiBuffer>> ReceiveBytes();
  virtual Task<Result<>> SendBytes(buf::MultiBuffer message);

  template <class Message>
  Task<Result<Message>> Receive() {
    const buf::MultiBuffer bytes = CO_TRY(co_await ReceiveBytes());
    Message message;
    if (!message.ParseFromString(bytes.String())) co_return StatusError(Code::Internal, "malformed message");
    co_return message;
  }

  // For a direction in which a message is due.
  template <class Message>
  Task<Result<Message>> ReceiveOne() {
    auto message = co_await Receive<Message>();
    if (!message && message.error() == ErrEOF) co_return StatusError(Code::Internal, "missing message");
    co_return message;
  }

  template <class Message>
  Task<Result<>> Send(const Message& message) {
    return SendBytes(buf::MultiBuffer::FromBytes(AsBytes(message.SerializeAsString())));
  }

  http2::Stream& Stream() const { return *stream_; }

 protected:
  explicit Call(http2::StreamPtr stream) : stream_(std::move(stream)) {}

 private:
  const http2::StreamPtr stream_;
  buf::BufferedReader in_{*stream_};
};

// Also with a suffix, such as "+proto".
bool HasGrpcContentType(const http::Header& header);

}  // namespace duvu::grpc

/*
 * Carries messages over an HTTP/2 stream, each behind a five-byte prefix. Receiving fills the
 * buffer with a whole frame before taking anything out, and sending puts the prefix in front of
 * the caller's buffer.
 */
#include "duvu/common/grpc/call.h"

namespace duvu::grpc {
namespace {

// A flag for compression, and the length.
constexpr size_t kPrefixSize = 5;

}  // namespace

Task<Result<buf::MultiBuffer>> Call::ReceiveBytes() {
  CO_TRY(co_await in_.Fill(kPrefixSize));
  std::array<uint8_t, kPrefixSize> prefix;
  in_.Held().Copy(prefix);
  if (prefix[0] != 0) co_return StatusError(Code::Unimplemented, "compressed messages are not supported");
  size_t size = LoadBigEndian<uint32_t>(ByteView(prefix).subspan(1));
  // Checked before the next Fill, so a peer's length cannot make it buffer more than the limit.
  if (size > kMaxMessageSize) {
    co_return StatusError(Code::ResourceExhausted, Concat("message too large: ", size, " bytes"));
  }
  // The prefix stays in the buffer during this wait, so a cancelled receive can start over.
  CO_TRY(co_await in_.Fill(kPrefixSize + size));
  in_.Held().Advance(kPrefixSize);
  buf::MultiBuffer message;
  while (size > 0) {
    buf::MultiBuffer piece = in_.Held().SplitSize(size);
    size -= piece.Len();
    message.MergeMulti(std::move(piece));
  }
  co_return message;
}

Task<Result<>> Call::SendBytes(buf::MultiBuffer message) {
  // A message of 5 bytes gets the prefix 00 00 00 00 05.
  buf::MultiBuffer framed = buf::MultiBuffer::FromBytes(std::array<uint8_t, 1>{0});
  framed.MergeBytes(BigEndian(static_cast<uint32_t>(message.Len())));
  framed.MergeMulti(std::move(message));
  return stream_->WriteMultiBuffer(std::move(framed));
}

bool HasGrpcContentType(const http::Header& header) {
  const std::string_view type = header.Get("Content-Type");
  // Cuts off a suffix or parameters; "application/grpc-web" has neither and does not match.
  return type.substr(0, type.find_first_of("+;")) == kContentType;
}

}  // namespace duvu::grpc

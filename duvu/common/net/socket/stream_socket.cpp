/*
 * Moves data between buffer lists and a non-blocking stream socket. Reads and writes take the same
 * path: give up the turn if one is due, check for cancellation, try the system call, and wait for
 * readiness only when it would block. Writers and CloseWrite share one lock, held until a whole
 * list is out, so lists don't mix and the sending side isn't shut in the middle of one. Reads take
 * no lock, and each successful one sets how many buffers the next one offers.
 */
#include "duvu/common/net/socket/stream_socket.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/platform/platform.h"

namespace duvu::net {
namespace {

constexpr size_t kMostReadBuffers = 32;
constexpr size_t kMostWriteBuffers = 64;

// Both statics are set on the first call, so a later change of the setting has no effect. "auto"
// and "enable" allow 32 buffers, and other values keep reads to one.
size_t ReadBufferLimit() {
  static const std::string setting = platform::EnvFlag("duvu.buf.readv").GetValue("auto");
  static const size_t limit = setting == "auto" || setting == "enable" ? kMostReadBuffers : 1;
  return limit;
}

}  // namespace

bool IsStreamSocket(const Connection& connection) { return dynamic_cast<const StreamSocket*>(&connection); }

StreamSocket::StreamSocket(Socket socket, Destination remote)
    : socket_(std::move(socket)), remote_(std::move(remote)) {
  boost::system::error_code ignored;
  // The loops below learn from would_block when to wait; a blocking socket would hold up the whole
  // thread instead.
  socket_.non_blocking(true, ignored);
  local_ = FromStreamEndpoint(socket_.local_endpoint(ignored));
}

Task<Result<buf::MultiBuffer>> StreamSocket::ReadMultiBuffer() {
  if (readable_.ShouldYield()) CO_TRY(co_await YieldTurn());
  CO_TRY(co_await CheckCancelled{});
  for (;;) {
    boost::system::error_code failure;
    if (auto data = ReadSome(failure); !failure) co_return data;
    if (!WouldBlock(failure)) co_return SocketError(failure);
    CO_TRY(co_await readable_.Wait(socket_, Socket::wait_read));
  }
}

buf::MultiBuffer StreamSocket::ReadSome(boost::system::error_code& failure) {
  std::optional<buf::Buffer> buffers[kMostReadBuffers];
  boost::asio::mutable_buffer areas[kMostReadBuffers];
  // The buffers live only for this call. When it would block they are freed on return, before the
  // caller waits.
  for (size_t i = 0; i < buffers_per_read_; ++i) areas[i] = {buffers[i].emplace().Room().data(), buf::kSize};
  const size_t received = socket_.read_some(std::span(areas, buffers_per_read_), failure);
  if (failure) return {};

  buf::MultiBuffer data;
  // Rounds up: if kSize were 1000, 2500 received bytes would fill 3 buffers, with 1000, 1000 and
  // 500.
  const size_t filled = (received + buf::kSize - 1) / buf::kSize;
  data.Reserve(filled);
  for (size_t i = 0; i < filled; ++i) {
    data.Append(std::move(*buffers[i])).Extend(std::min(buf::kSize, received - i * buf::kSize));
  }
  // Doubles after a read that reached the last buffer, and otherwise falls to the number just
  // used: 1 full buffer leads to 2, then 4, up to the limit, while a read that fills 3 of 8 leads
  // to 3. The second test keeps a single buffer that is only partly filled from counting as heavy.
  const bool heavy = filled == buffers_per_read_ && received >= buf::kSize;
  buffers_per_read_ = std::clamp<size_t>(heavy ? 2 * filled : filled, 1, ReadBufferLimit());
  return data;
}

Task<Result<>> StreamSocket::WriteMultiBuffer(buf::MultiBuffer data) {
  size_t ignored = 0;
  co_return co_await WriteMultiBufferCounted(std::move(data), ignored);
}

// Adds to accepted after each attempt rather than setting it, so the caller knows what the system
// took even when a later attempt fails.
Task<Result<>> StreamSocket::WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted) {
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (writable_.ShouldYield()) CO_TRY(co_await YieldTurn());
  CO_TRY(co_await CheckCancelled{});
  while (!data.IsEmpty()) {
    boost::system::error_code failure;
    accepted += WriteSome(data, failure);
    // After a partial write failure is clear, and the loop goes on with the rest at once.
    if (WouldBlock(failure)) {
      CO_TRY(co_await writable_.Wait(socket_, Socket::wait_write));
    } else if (failure) {
      co_return SocketError(failure);
    }
  }
  co_return {};
}

size_t StreamSocket::WriteSome(buf::MultiBuffer& data, boost::system::error_code& failure) {
  boost::asio::const_buffer areas[kMostWriteBuffers];
  // A list of 100 buffers takes at least two calls, the first with 64. Advance then drops what was
  // written, so that the next call starts at the first unsent byte.
  const size_t count = std::min(data.Count(), kMostWriteBuffers);
  for (size_t i = 0; i < count; ++i) areas[i] = {data.begin()[i].Bytes().data(), data.begin()[i].Len()};
  const size_t written = socket_.write_some(std::span(areas, count), failure);
  data.Advance(written);
  return written;
}

Task<Result<>> StreamSocket::CloseWrite() {
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (boost::system::error_code failure; socket_.shutdown(Socket::shutdown_send, failure)) {
    co_return SocketError(failure);
  }
  co_return {};
}

// Makes one attempt and never waits, so the last bytes may be cut short. When a writer holds the
// lock they are left out, as they would land in the middle of its list.
void StreamSocket::CloseAfter(ByteView last_bytes) {
  boost::system::error_code ignored;
  if (!writing_.Locked())
    socket_.write_some(boost::asio::const_buffer(last_bytes.data(), last_bytes.size()), ignored);
  Close();
}

void StreamSocket::Close() {
  boost::system::error_code ignored;
  // Closing ends Asio's pending waits. The tasks they wake try again, get bad_descriptor and
  // return ErrClosedConnection.
  socket_.close(ignored);
}

}  // namespace duvu::net

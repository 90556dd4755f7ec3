#include "duvu/common/websocket/socket.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/crypto/random.h"

namespace duvu::websocket {
namespace {

constexpr uint16_t kNormalClosure = 1000;
constexpr Duration kGoodbyeLimit = 1s;

}  // namespace

Task<Result<buf::MultiBuffer>> Socket::ReadMultiBuffer() {
  while (!close_received_) {
    if (frame_.IsControl()) {
      CO_TRY(co_await HandleControlFrame());
    } else if (frame_.length == 0) {
      CO_TRY(co_await BeginFrame());
    } else {
      buf::MultiBuffer data = CO_TRY(NoEOF(co_await in_.ReadAtMost(frame_.length)));
      frame_.length -= data.Len();
      if (frame_.mask) ApplyMask(data, *frame_.mask);
      co_return data;
    }
  }
  co_return ErrEOF;
}

Task<Result<>> Socket::BeginFrame() {
  const auto read = co_await ReadFrameHeader(in_);
  const FrameHeader header = CO_TRY(in_message_ ? NoEOF(read) : read);
  if (header.mask.has_value() != (role_ == Role::kServer)) co_return Fail("only a client masks its frames");
  if (!header.IsControl()) {
    if ((header.opcode == Opcode::kContinuation) != in_message_) co_return Fail("fragments out of order");
    in_message_ = !header.final;
  }
  frame_ = header;
  co_return {};
}

Task<Result<>> Socket::HandleControlFrame() {
  auto payload = buf::MultiBuffer::FromBytes(CO_TRY(NoEOF(co_await in_.ReadBytes(frame_.length))));
  if (frame_.mask) ApplyMask(payload, *frame_.mask);
  const Opcode opcode = std::exchange(frame_, {}).opcode;
  if (opcode == Opcode::kPing) {
    // On a task of its own, because reading must go on while a write is held up. The latest ping counts.
    unanswered_ping_ = std::move(payload);
    if (pongs_.Empty()) pongs_.Spawn(SendPongs());
  } else if (opcode == Opcode::kClose) {
    close_received_ = true;
    std::ignore = co_await WithTimeout(kGoodbyeLimit, WriteClose());
  }
  co_return {};
}

Task<> Socket::SendPongs() {
  while (auto payload = std::exchange(unanswered_ping_, std::nullopt)) {
    if (!co_await WriteFrame(Opcode::kPong, std::move(*payload))) break;
  }
}

Task<Result<>> Socket::WriteMultiBuffer(buf::MultiBuffer data) {
  if (data.IsEmpty()) co_return {};
  co_return co_await WriteFrame(Opcode::kBinary, std::move(data));
}

Task<Result<>> Socket::WriteText(std::string_view text) {
  return WriteFrame(Opcode::kText, buf::MultiBuffer::FromBytes(AsBytes(text)));
}

Task<Result<>> Socket::WriteClose() {
  if (close_sent_) co_return {};
  co_return co_await WriteFrame(Opcode::kClose, buf::MultiBuffer::FromBytes(BigEndian(kNormalClosure)));
}

Task<Result<>> Socket::WriteFrame(Opcode opcode, buf::MultiBuffer payload) {
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (close_sent_) co_return ErrClosedConnection;
  close_sent_ = opcode == Opcode::kClose;
  const auto mask = role_ == Role::kClient ? std::optional(crypto::RandomArray<4>()) : std::nullopt;
  co_return co_await inner_->WriteMultiBuffer(MakeFrame(opcode, std::move(payload), mask));
}

}  // namespace duvu::websocket

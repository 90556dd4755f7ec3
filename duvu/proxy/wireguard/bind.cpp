#include "duvu/proxy/wireguard/bind.h"

#include <algorithm>

#include "duvu/common/async/defer.h"
#include "duvu/common/task/task.h"

namespace duvu::proxy::wireguard {
namespace {

constexpr size_t kMostQueued = 1024;
// They follow the message's type.
constexpr size_t kReservedSize = 3;

Task<Result<>> ReadEach(net::Connection& conn, const std::function<void(ByteSpan)>& receive) {
  for (;;) {
    buf::MultiBuffer datagrams = CO_TRY(co_await conn.ReadMultiBuffer());
    for (buf::Buffer& datagram : datagrams) receive(datagram.Bytes());
    // Lets the answers out, and the connections take their data, also while datagrams keep coming.
    CO_TRY(co_await YieldTurn());
  }
}

}  // namespace

Bytes NetEndpoint::DstToBytes() const {
  Bytes bytes;
  Append(bytes, dst_.Address.IP());
  bytes.push_back(static_cast<uint8_t>(dst_.Port));
  bytes.push_back(static_cast<uint8_t>(dst_.Port >> 8));
  return bytes;
}

void NetEndpoint::Send(buf::Buffer datagram) {
  if (!open_) return LogDebug("connection not open yet");
  if (queue_.Count() < kMostQueued) queue_.Append(std::move(datagram));
  queued_.WakeAll();
}

void NetEndpoint::SetOpen(bool open) {
  open_ = open;
  if (!open) queue_ = {};
}

Task<Result<>> NetEndpoint::Exchange(net::Connection& conn, std::function<void(ByteSpan)> receive) {
  SetOpen(true);
  Defer close([&] { SetOpen(false); });
  co_return co_await task::Race(ReadEach(conn, receive), WriteQueued(conn));
}

// A failed write does not end the connection: a network that is away may come back.
Task<Result<>> NetEndpoint::WriteQueued(net::Connection& conn) {
  for (;;) {
    while (queue_.Count() == 0) CO_TRY(co_await queued_.Wait());
    if (const Result<> written = co_await conn.WriteMultiBuffer(std::move(queue_)); !written)
      LogDebug("failed to send to ", dst_, ": ", written.error());
  }
}

void ClientEndpoint::Send(buf::Buffer datagram) {
  if (!open_) {
    SetOpen(true);
    connection_.Spawn(Connect());
  }
  if (datagram.Len() > kReservedSize && bind_.Reserved.size() == kReservedSize)
    std::ranges::copy(bind_.Reserved, datagram.Bytes().begin() + 1);
  NetEndpoint::Send(std::move(datagram));
}

Task<> ClientEndpoint::Connect() {
  const auto conn = co_await bind_.Dialer.Dial(bind_.Ctx, dst_);
  if (!conn) {
    SetOpen(false);
    co_return WriteToLog(Fail("failed to connect to peer ", dst_).Base(conn.error()).AtWarning());
  }
  const Result<> ended = co_await Exchange(**conn, std::bind_front(&ClientEndpoint::Receive, this));
  if (!ended) WriteToLog(Fail("connection to peer ", dst_, " ends").Base(ended.error()));
}

void ClientEndpoint::Receive(ByteSpan datagram) {
  if (datagram.size() > kReservedSize) std::ranges::fill(datagram.subspan(1, kReservedSize), 0);
  bind_.Receive(datagram, shared_from_this());
}

}  // namespace duvu::proxy::wireguard

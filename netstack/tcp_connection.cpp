#include "netstack/tcp_connection.h"

#include <algorithm>

#include "duvu/common/async/cancel.h"
#include "netstack/lwip_address.h"

namespace netstack {
namespace {

// lwIP walks what it has not sent yet at every write, so that is kept short.
constexpr size_t kMostUnsent = 128 << 10;
// A reader that takes the whole window at once would double what the connection holds.
constexpr size_t kMostPerRead = 256 << 10;
// One second, where lwIP would wait three.
constexpr s16_t kFirstTimeoutTicks = 1000 / (2 * TCP_TMR_INTERVAL);

Error ErrorOf(std::errc code) { return Error(std::make_error_code(code)); }

TcpConnection& Self(void* argument) { return *static_cast<TcpConnection*>(argument); }

net::Destination EndOf(const ip_addr_t& ip, net::Port port) {
  return net::TCPDestination(*net::IPAddress(BytesOf(ip)), port);
}

}  // namespace

TcpConnection::TcpConnection(tcp_pcb* pcb, size_t window) : pcb_(pcb), window_(window) {
  tcp_nagle_disable(pcb);
  pcb->rto = pcb->sv = kFirstTimeoutTicks;
  tcp_arg(pcb, this);
  tcp_err(pcb, [](void* self, err_t failure) { Self(self).OnFailure(failure); });
  tcp_recv(pcb, [](void* self, tcp_pcb*, pbuf* data, err_t) -> err_t {
    Self(self).OnData(data);
    return ERR_OK;
  });
  tcp_sent(pcb, [](void* self, tcp_pcb*, u16_t) -> err_t {
    Self(self).writable_.WakeAll();
    return ERR_OK;
  });
}

net::ConnectionPtr TcpConnection::Accepted(tcp_pcb* pcb, size_t window) {
  std::unique_ptr<TcpConnection> connection(new TcpConnection(pcb, window));
  connection->OnEstablished();
  return connection;
}

Task<Result<net::ConnectionPtr>> TcpConnection::Connect(tcp_pcb* pcb, net::Destination remote,
                                                        size_t window) {
  std::unique_ptr<TcpConnection> connection(new TcpConnection(pcb, window));
  const ip_addr_t address = ToLwip(remote.Address.IP());
  const auto on_connected = [](void* self, tcp_pcb*, err_t) -> err_t {
    Self(self).OnEstablished();
    return ERR_OK;
  };
  if (tcp_connect(pcb, &address, remote.Port, on_connected) != ERR_OK)
    co_return ErrorOf(std::errc::address_not_available);

  while (!connection->remote_.IsValid()) {
    if (connection->failure_) co_return *connection->failure_;
    CO_TRY(co_await connection->writable_.Wait());
  }
  co_return connection;
}

void TcpConnection::OnEstablished() {
  local_ = EndOf(pcb_->local_ip, pcb_->local_port);
  remote_ = EndOf(pcb_->remote_ip, pcb_->remote_port);
  // lwIP has one window for all. It grows back only by what is read, so what is cut off here stays off.
  pcb_->rcv_wnd = pcb_->rcv_ann_wnd = std::min<size_t>(pcb_->rcv_wnd, window_);
  pcb_->rcv_ann_right_edge = pcb_->rcv_nxt + pcb_->rcv_wnd;
  writable_.WakeAll();
}

void TcpConnection::OnData(pbuf* data) {
  readable_.WakeAll();
  if (!data) {
    fin_received_ = true;
    return LetGoWhenFinished();
  }
  for (const pbuf* piece = data; piece; piece = piece->next)
    received_.MergeBytes({static_cast<const uint8_t*>(piece->payload), piece->len});
  pbuf_free(data);
}

// lwIP has freed the control block already.
void TcpConnection::OnFailure(err_t failure) {
  pcb_ = nullptr;
  if (failure != ERR_RST) return End(ErrorOf(std::errc::connection_aborted));
  End(ErrorOf(remote_.IsValid() ? std::errc::connection_reset : std::errc::connection_refused));
}

Task<Result<buf::MultiBuffer>> TcpConnection::ReadMultiBuffer() {
  CO_TRY(co_await CheckCancelled{});
  while (received_.IsEmpty()) {
    if (fin_received_) co_return ErrEOF;
    if (failure_) co_return *failure_;
    CO_TRY(co_await readable_.Wait());
  }
  buf::MultiBuffer data = received_.SplitSize(kMostPerRead);
  for (size_t left = data.Len(); pcb_ && left > 0;) {
    const auto step = static_cast<u16_t>(std::min<size_t>(left, 0xffff));
    tcp_recved(pcb_, step);
    left -= step;
  }
  co_return data;
}

size_t TcpConnection::SendRoom() const {
  const size_t held = TCP_SND_BUF - pcb_->snd_buf;
  const size_t unsent = std::max(static_cast<int32_t>(pcb_->snd_lbb - pcb_->snd_nxt), 0);
  if (held >= window_ || unsent >= kMostUnsent) return 0;
  return std::min<size_t>(window_ - held, pcb_->snd_buf);
}

void TcpConnection::Enqueue(buf::MultiBuffer& data) {
  for (size_t left = data.Len(); left > 0;) {
    const ByteView bytes = data.begin()->Bytes();
    if (bytes.empty()) {
      data.SplitFirst();
      continue;
    }
    const auto size = static_cast<u16_t>(std::min(bytes.size(), SendRoom()));
    const u8_t flags = TCP_WRITE_FLAG_COPY | (size < left ? TCP_WRITE_FLAG_MORE : 0);
    if (size == 0 || tcp_write(pcb_, bytes.data(), size, flags) != ERR_OK) return;
    data.Advance(size);
    left -= size;
  }
}

Task<Result<>> TcpConnection::WriteMultiBuffer(buf::MultiBuffer data) {
  const auto lock = CO_TRY(co_await writing_.Lock());
  for (;;) {
    if (failure_) co_return *failure_;
    if (fin_sent_) co_return ErrorOf(std::errc::broken_pipe);
    Enqueue(data);
    const u32_t sent_before = pcb_->snd_nxt;
    tcp_output(pcb_);
    if (data.IsEmpty()) co_return {};
    if (pcb_->snd_nxt == sent_before) CO_TRY(co_await writable_.Wait());
  }
}

Task<Result<>> TcpConnection::CloseWrite() {
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (failure_) co_return *failure_;
  if (!std::exchange(fin_sent_, true)) {
    tcp_shutdown(pcb_, 0, 1);
    LetGoWhenFinished();
  }
  co_return {};
}

// From here on lwIP may free the control block without a word.
void TcpConnection::LetGoWhenFinished() {
  if (fin_sent_ && fin_received_) LetGo();
}

tcp_pcb* TcpConnection::LetGo() {
  tcp_arg(pcb_, nullptr);
  tcp_err(pcb_, nullptr);
  tcp_recv(pcb_, nullptr);
  tcp_sent(pcb_, nullptr);
  return std::exchange(pcb_, nullptr);
}

void TcpConnection::Close() {
  // As with a socket, the peer learns by a reset that not all of its data was taken.
  if (pcb_ && received_.IsEmpty()) {
    pcb_->rcv_wnd = TCP_WND_MAX(pcb_);
    tcp_close(LetGo());
  }
  Interrupt();
}

void TcpConnection::Interrupt() {
  if (pcb_) tcp_abort(LetGo());
  received_ = {};
  fin_received_ = false;
  End(ErrClosedConnection);
}

void TcpConnection::End(Error reason) {
  failure_ = std::move(reason);
  readable_.WakeAll();
  writable_.WakeAll();
}

}  // namespace netstack

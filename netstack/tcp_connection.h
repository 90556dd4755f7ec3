// A TCP connection of lwIP. The peer may send only as much as has been read, and a write waits until lwIP has
// room for it. Once this object lets go, lwIP finishes the connection by itself.
#pragma once

#include <lwip/tcp.h>

#include "duvu/common/async/mutex.h"
#include "duvu/common/net/conn/connection.h"
#include "netstack/ip/packet.h"

namespace netstack {

class TcpConnection final : public net::Connection {
 public:
  // Each takes over the control block.
  static net::ConnectionPtr Accepted(tcp_pcb* pcb, size_t window);
  static Task<Result<net::ConnectionPtr>> Connect(tcp_pcb* pcb, net::Destination remote, size_t window);
  ~TcpConnection() override { Close(); }

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  Task<Result<>> CloseWrite() override;
  void Close() override;
  void Interrupt() override;
  net::Destination LocalAddr() const override { return local_; }
  net::Destination RemoteAddr() const override { return remote_; }

 private:
  TcpConnection(tcp_pcb* pcb, size_t window);
  void OnEstablished();
  void OnData(pbuf* data);
  void OnFailure(err_t failure);
  void Enqueue(buf::MultiBuffer& data);
  size_t SendRoom() const;
  void LetGoWhenFinished();
  tcp_pcb* LetGo();
  void End(Error reason);

  // Null once the connection has ended, in whichever way.
  tcp_pcb* pcb_;
  const size_t window_;
  net::Destination local_, remote_;
  buf::MultiBuffer received_;
  bool fin_received_ = false;
  bool fin_sent_ = false;
  std::optional<Error> failure_;
  WaitQueue readable_, writable_;
  Mutex writing_;
};

}  // namespace netstack

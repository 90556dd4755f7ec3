// One stack's share of lwIP's TCP. lwIP's state is global, so each stack is one of its interfaces, and every
// connection is bound to its own. The IP layer beneath is ours: that is how any destination is accepted.
#pragma once

#include <lwip/tcp.h>

#include "netstack/segment_writer.h"
#include "netstack/stack.h"

namespace netstack {

class TcpEngine {
 public:
  static Result<std::unique_ptr<TcpEngine>> New(const StackOptions& options, PacketWriter& writer);
  ~TcpEngine();

  void Input(const Packet& packet);
  Task<Result<net::ConnectionPtr>> Dial(net::Address source, net::Destination remote);

 private:
  TcpEngine(const StackOptions& options, PacketWriter& writer, uint8_t number);
  void Listen();
  static err_t OnSyn(u8_t slot, tcp_pcb_listen* listener, tcp_pcb* pcb);
  static void OnAttemptGone(u8_t slot, void* engine);
  static err_t OnAccept(void* engine, tcp_pcb* pcb, err_t failure);

  static const tcp_ext_arg_callbacks kAttemptCallbacks;

  const StackOptions& options_;
  SegmentWriter writer_;
  netif interface_{};
  tcp_pcb* listener_ = nullptr;
  // Handshakes that peers have begun and not finished.
  size_t attempts_ = 0;
};

}  // namespace netstack

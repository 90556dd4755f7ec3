// How the device's datagrams travel. The device cannot wait, so each endpoint queues what is sent to it, and
// a task moves that to the endpoint's connection.
#pragma once

#include <functional>

#include "duvu/common/async/task_group.h"
#include "duvu/proxy/proxy.h"
#include "duvu/proxy/wireguard/device/host.h"

namespace duvu::proxy::wireguard {

// An address of a peer. On the server's side, it is reached through the flow that it came in by.
class NetEndpoint : public device::Endpoint {
 public:
  explicit NetEndpoint(net::Destination dst) : dst_(std::move(dst)) {}

  Bytes DstToBytes() const override;
  // What cannot be sent is lost, as it might be anywhere on the way.
  virtual void Send(buf::Buffer datagram);

  // Writes what is sent and hands on what is read, until a read fails.
  Task<Result<>> Exchange(net::Connection& conn, std::function<void(ByteSpan)> receive);

 protected:
  void SetOpen(bool open);

  const net::Destination dst_;
  bool open_ = false;

 private:
  Task<Result<>> WriteQueued(net::Connection& conn);

  buf::MultiBuffer queue_;
  WaitQueue queued_;
};

// What the endpoints of one outbound share.
struct ClientBind {
  Context Ctx;
  proxy::Dialer& Dialer;
  // Three bytes for the header of every message, or none.
  std::string Reserved;
  std::function<void(ByteSpan, const device::EndpointPtr&)> Receive;
};

// Dials at the first Send, and again at the first one after its connection has failed. Destroying it closes
// the connection.
class ClientEndpoint final : public NetEndpoint, public std::enable_shared_from_this<ClientEndpoint> {
 public:
  ClientEndpoint(net::Destination dst, ClientBind bind)
      : NetEndpoint(std::move(dst)), bind_(std::move(bind)) {}

  void Send(buf::Buffer datagram) override;

 private:
  Task<> Connect();
  void Receive(ByteSpan datagram);

  const ClientBind bind_;
  TaskGroup connection_;
};

}  // namespace duvu::proxy::wireguard

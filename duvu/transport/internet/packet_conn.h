// What dialling a UDP destination gives: a socket that is not connected, and a default destination.
#pragma once

#include "duvu/common/net/socket/socket.h"

namespace duvu::transport::internet {

class PacketConnWrapper final : public net::Connection {
 public:
  PacketConnWrapper(std::unique_ptr<net::UdpSocket> socket, net::Destination dest)
      : Dest(std::move(dest)), socket_(std::move(socket)) {}

  // Datagrams from anyone, each marked with its source.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return socket_->Receive(); }
  // Sends each buffer to Dest, however it is marked: a mark left on a sealed packet must not divert it.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  // To any IP address.
  Task<Result<>> WriteTo(ByteView datagram, net::Destination to) {
    return socket_->SendTo(datagram, std::move(to));
  }

  void Close() override { socket_->Close(); }
  net::Destination LocalAddr() const override { return socket_->LocalAddr(); }
  net::Destination RemoteAddr() const override { return Dest; }

  // Always an IP address.
  const net::Destination Dest;

 private:
  std::unique_ptr<net::UdpSocket> socket_;
};

}  // namespace duvu::transport::internet

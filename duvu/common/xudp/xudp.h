// One UDP flow over a proxy stream, each datagram with its own address. The stream is a request to
// mux::XUDPDestination(), and the server sees a multiplexed connection with the single session 0.
#pragma once

#include "duvu/common/mux/frame.h"

namespace duvu::xudp {

// Datagrams that are empty or longer than 7526 bytes are dropped without notice.
class PacketWriter final : public buf::Writer {
 public:
  PacketWriter(buf::Writer& stream, net::Destination target, GlobalID id)
      : frames_(stream,
                {.Target = std::move(target), .SessionStatus = mux::SessionStatus::New, .GlobalID = id},
                protocol::TransferType::Packet) {}

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer datagrams) override;

 private:
  mux::Writer frames_;
};

// Gives one datagram for each read, marked with its source when the server names one.
class PacketReader final : public buf::Reader {
 public:
  explicit PacketReader(buf::BufferedReader& stream) : stream_(stream) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  buf::BufferedReader& stream_;
};

}  // namespace duvu::xudp

// What follows the headers, the same on both sides: a plain stream, one in the Vision flow, or datagrams.
#pragma once

#include <optional>

#include "duvu/common/buf/header_writer.h"
#include "duvu/proxy/vision/reader.h"
#include "duvu/proxy/vision/writer.h"
#include "duvu/proxy/vless/encoding/header.h"
#include "duvu/proxy/vless/encoding/packets.h"

namespace duvu::proxy::vless::encoding {

// The security layer that the Vision flow needs right beneath it, and the version that this must have.
Result<> CheckVisionTransport(const secure::Connection* outer);
Result<> CheckVisionVersion(const secure::Connection& outer);

class Body {
 public:
  // `outer`, which may be none, is the security layer beneath `in` and `out`. Our own header leaves with the
  // first write; the peer's must have been taken from `in` before the first read.
  Body(const Request& request, ByteView header, buf::BufferedReader& in, buf::Writer& out,
       secure::Connection* outer, log::SessionID session);
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  buf::Reader& Reader() { return *reader_; }
  buf::Writer& Writer() { return *writer_; }

  // Sends our header if no payload has carried it yet; with the Vision flow, behind it some padding.
  Task<Result<>> SendHeader();

 private:
  buf::HeaderWriter out_;
  vision::TrafficState state_;
  std::optional<vision::VisionReader> vision_reader_;
  std::optional<vision::VisionWriter> vision_writer_;
  LengthPacketReader packet_reader_;
  MultiLengthPacketWriter packet_writer_{out_};
  buf::Reader* reader_;
  buf::Writer* writer_ = &out_;
};

}  // namespace duvu::proxy::vless::encoding

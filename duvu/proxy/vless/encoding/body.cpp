#include "duvu/proxy/vless/encoding/body.h"

namespace duvu::proxy::vless::encoding {

Result<> CheckVisionTransport(const secure::Connection* outer) {
  if (!outer) return Fail("Vision only supports TLS and REALITY directly for now.").AtWarning();
  return {};
}

Result<> CheckVisionVersion(const secure::Connection& outer) {
  constexpr uint16_t kTls13 = 0x0304;
  const uint16_t version = outer.State().Version;
  if (version == kTls13) return {};
  return Fail("failed to use ", kVisionFlow, ", found outer tls version ", version).AtWarning();
}

Body::Body(const Request& request, ByteView header, buf::BufferedReader& in, buf::Writer& out,
           secure::Connection* outer, log::SessionID session)
    : out_(out, header),
      state_{.UserUUID = request.Account().Credential(), .Session = session},
      packet_reader_(in),
      reader_(&in) {
  if (request.Command == protocol::RequestCommand::UDP) {
    reader_ = &packet_reader_;
    writer_ = &packet_writer_;
  } else if (request.UsesVision()) {
    // Mux frames are not encrypted, however much the datagrams in them may look like TLS.
    const bool may_go_direct = request.Command == protocol::RequestCommand::TCP;
    reader_ = &vision_reader_.emplace(in, state_, outer);
    writer_ = &vision_writer_.emplace(out_, state_, may_go_direct ? outer : nullptr);
  }
}

Task<Result<>> Body::SendHeader() {
  if (!vision_writer_ || out_.HeaderSent()) return out_.Flush();
  LogInfo(state_.Session, "Insert padding with empty content to camouflage VLESS header 0");
  return vision_writer_->WritePadding();
}

}  // namespace duvu::proxy::vless::encoding

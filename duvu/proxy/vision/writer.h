// The sending half of the Vision flow: pads what it is given until the inner handshake is over, and then, if
// the payload is TLS 1.3, takes the outer TLS out of the way.
#pragma once

#include "duvu/common/secure/connection.h"
#include "duvu/proxy/vision/frame.h"
#include "duvu/proxy/vision/traffic_state.h"

namespace duvu::proxy::vision {

class VisionWriter final : public buf::Writer {
 public:
  // `inner` leads to `outer` and holds nothing back. Without `outer`, direct copy is never announced.
  VisionWriter(buf::Writer& inner, TrafficState& state, secure::Connection* outer)
      : inner_(inner), state_(state), outer_(outer) {}

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  // A frame of nothing but padding, which hides the length of a header that has no payload to travel with.
  Task<Result<>> WritePadding();

 private:
  Task<Result<>> WriteFrames(buf::MultiBuffer data);
  buf::Buffer VisionPadding(ByteView content, Command command, bool long_padding);

  buf::Writer& inner_;
  TrafficState& state_;
  secure::Connection* outer_;
  bool sent_user_id_ = false;
  bool is_padding_ = true;
};

}  // namespace duvu::proxy::vision

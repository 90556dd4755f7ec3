// The receiving half of the Vision flow: strips the padding frames, and takes the outer TLS out of the way
// when the peer says that it has.
#pragma once

#include "duvu/common/secure/connection.h"
#include "duvu/proxy/vision/frame.h"
#include "duvu/proxy/vision/traffic_state.h"

namespace duvu::proxy::vision {

class VisionReader final : public buf::Reader {
 public:
  // `inner` reads from `outer`, if there is one. To be made before the peer can have switched.
  VisionReader(buf::Reader& inner, TrafficState& state, secure::Connection* outer);

  // A stream that ends inside a frame gives ErrUnexpectedEOF.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;

 private:
  enum class Phase { Opening, Framed, Unframed };

  Task<Result<buf::MultiBuffer>> ReadAndInspect();
  Task<Result<buf::MultiBuffer>> ReadOpening();
  void VisionUnpadding(buf::Buffer& buffer);
  void BeginFrame();
  void EndFrame();
  void EndFraming(bool direct);

  buf::Reader& inner_;
  TrafficState& state_;
  secure::Connection* outer_;
  Phase phase_ = Phase::Opening;

  // Of the frame being read. No header byte means that we are between two frames.
  std::array<uint8_t, kFrameHeaderSize> header_{};
  size_t header_size_ = 0;
  size_t remaining_content_ = 0;
  size_t remaining_padding_ = 0;
};

}  // namespace duvu::proxy::vision

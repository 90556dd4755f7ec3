// The receiving half of the Vision flow: strips the padding frames, and takes the outer TLS out of the way
// when the peer says that it has.
#pragma once

#include <cstdint>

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
  Task<Result<buf::MultiBuffer>> ReadAndInspect();
  void VisionUnpadding(buf::Buffer& buffer);
  // After the frames of one read: whether more may come, and whether they have ended with a switch.
  void Decide(const buf::MultiBuffer& content);
  bool InsideFrame() const;
  bool Unframed() const { return !within_padding_buffers_ && state_.NumberOfPacketToFilter <= 0; }

  buf::Reader& inner_;
  TrafficState& state_;
  secure::Connection* outer_;
  // Frames may still come. A read that starts with the UUID is taken for a frame while they may, and while
  // buffers are filtered, even after the framing ended.
  bool within_padding_buffers_ = true;
  bool direct_ = false;

  // Of the frame being read: header bytes still to come, from 5 down to 1, then content and padding. All -1
  // between frames that the UUID opens; after command 0 the next header follows at once.
  int remaining_command_ = -1;
  int remaining_content_ = -1;
  int remaining_padding_ = -1;
  uint8_t current_command_ = 0;
};

}  // namespace duvu::proxy::vision

#include "duvu/proxy/vision/reader.h"

#include <algorithm>
#include <cstring>

namespace duvu::proxy::vision {

VisionReader::VisionReader(buf::Reader& inner, TrafficState& state, secure::Connection* outer)
    : inner_(inner), state_(state), outer_(outer) {
  if (outer_) outer_->PrepareDirectCopy();
}

Task<Result<buf::MultiBuffer>> VisionReader::ReadMultiBuffer() {
  if (phase_ == Phase::Unframed && state_.NumberOfPacketToFilter <= 0) return inner_.ReadMultiBuffer();
  return ReadAndInspect();
}

Task<Result<buf::MultiBuffer>> VisionReader::ReadAndInspect() {
  buf::MultiBuffer content;
  while (content.IsEmpty()) {
    auto received = co_await (phase_ == Phase::Opening ? ReadOpening() : inner_.ReadMultiBuffer());
    if (!received) co_return header_size_ > 0 ? NoEOF(std::move(received)) : std::move(received);
    for (buf::Buffer& buffer : *received) {
      if (phase_ == Phase::Framed) VisionUnpadding(buffer);
      if (!buffer.IsEmpty()) content.Append(std::move(buffer));
    }
  }
  VisionFilterTls(content, state_);
  co_return content;
}

// Reads until it is clear whether the peer sends frames, and gives what came, less the UUID if it does.
Task<Result<buf::MultiBuffer>> VisionReader::ReadOpening() {
  buf::MultiBuffer opening;
  for (;;) {
    auto received = co_await inner_.ReadMultiBuffer();
    if (!received && (opening.IsEmpty() || !received.error().Is(ErrEOF))) co_return received;
    if (!received) break;
    opening.MergeMulti(std::move(*received));

    uuid::UUID claimed = state_.UserUUID;
    opening.Copy(claimed.Bytes);
    if (claimed != state_.UserUUID) break;
    if (opening.Len() >= kFirstHeaderSize) {
      opening.Advance(kUserIDSize);
      phase_ = Phase::Framed;
      co_return opening;
    }
  }
  EndFraming(false);
  co_return opening;
}

// Leaves only the content in the buffer.
void VisionReader::VisionUnpadding(buf::Buffer& buffer) {
  ByteView rest = buffer.Bytes();
  size_t kept = 0;
  const auto take = [&](size_t wanted) {
    const ByteView taken = rest.first(std::min(wanted, rest.size()));
    rest = rest.subspan(taken.size());
    return taken;
  };
  const auto keep = [&](ByteView content) {
    std::memmove(buffer.Bytes().data() + kept, content.data(), content.size());
    kept += content.size();
    return content.size();
  };

  while (phase_ == Phase::Framed && !rest.empty()) {
    if (header_size_ < kFrameHeaderSize) {
      for (const uint8_t byte : take(kFrameHeaderSize - header_size_)) header_[header_size_++] = byte;
      if (header_size_ < kFrameHeaderSize) break;
      BeginFrame();
    }
    remaining_content_ -= keep(take(remaining_content_));
    remaining_padding_ -= take(remaining_padding_).size();
    if (remaining_content_ == 0 && remaining_padding_ == 0) EndFrame();
  }
  keep(rest);
  buffer.Resize(0, kept);
}

void VisionReader::BeginFrame() {
  remaining_content_ = LoadBigEndian<uint16_t>(ByteView(header_).subspan(1));
  remaining_padding_ = LoadBigEndian<uint16_t>(ByteView(header_).subspan(3));
  LogInfo(state_.Session, "Vision Unpadding new block, content ", remaining_content_, " padding ",
          remaining_padding_, " command ", header_[0]);
}

void VisionReader::EndFrame() {
  header_size_ = 0;
  const auto command = static_cast<Command>(header_[0]);
  if (command == Command::Continue) return;
  if (command > Command::Direct) LogInfo(state_.Session, "VisionRead unknown command ", header_[0]);
  EndFraming(command == Command::Direct);
}

void VisionReader::EndFraming(bool direct) {
  phase_ = Phase::Unframed;
  if (!outer_) return;
  if (!direct) return outer_->AbandonDirectCopy();
  LogInfo(state_.Session, "CopyRawConn readv");
  outer_->SwitchReadsToDirect();
}

}  // namespace duvu::proxy::vision

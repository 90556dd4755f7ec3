#include "duvu/proxy/vision/reader.h"

#include <algorithm>
#include <cstring>

namespace duvu::proxy::vision {

VisionReader::VisionReader(buf::Reader& inner, TrafficState& state, secure::Connection* outer)
    : inner_(inner), state_(state), outer_(outer) {
  if (outer_) outer_->PrepareDirectCopy();
}

Task<Result<buf::MultiBuffer>> VisionReader::ReadMultiBuffer() {
  if (!direct_ && !Unframed()) return ReadAndInspect();
  if (!direct_ && outer_) outer_->AbandonDirectCopy();
  return inner_.ReadMultiBuffer();
}

Task<Result<buf::MultiBuffer>> VisionReader::ReadAndInspect() {
  for (;;) {
    auto received = co_await inner_.ReadMultiBuffer();
    if (!received) co_return InsideFrame() ? NoEOF(std::move(received)) : std::move(received);
    if (received->IsEmpty()) continue;
    buf::MultiBuffer content;
    for (buf::Buffer& buffer : *received) {
      VisionUnpadding(buffer);
      if (!buffer.IsEmpty()) content.Append(std::move(buffer));
    }
    Decide(content);
    VisionFilterTls(content, state_);
    if (!direct_ && outer_ && Unframed()) outer_->AbandonDirectCopy();
    if (!content.IsEmpty()) co_return content;
    if (direct_ || Unframed()) co_return co_await inner_.ReadMultiBuffer();
  }
}

// Leaves only the content in the buffer. A buffer that does not open with the UUID and a whole frame header
// is no frame, and stays as it is.
void VisionReader::VisionUnpadding(buf::Buffer& buffer) {
  ByteView rest = buffer.Bytes();
  if (remaining_command_ == -1 && remaining_content_ == -1 && remaining_padding_ == -1) {
    if (rest.size() < kFirstHeaderSize || !std::ranges::equal(rest.first(kUserIDSize), state_.UserUUID.Bytes))
      return;
    rest = rest.subspan(kUserIDSize);
    remaining_command_ = kFrameHeaderSize;
  }

  size_t kept = 0;
  const auto keep = [&](size_t count) {
    std::memmove(buffer.Bytes().data() + kept, rest.data(), count);
    kept += count;
    rest = rest.subspan(count);
  };
  while (!rest.empty()) {
    if (remaining_command_ > 0) {
      const uint8_t byte = rest.front();
      rest = rest.subspan(1);
      switch (remaining_command_--) {
        case 5:
          current_command_ = byte;
          break;
        case 4:
          remaining_content_ = byte << 8;
          break;
        case 3:
          remaining_content_ |= byte;
          break;
        case 2:
          remaining_padding_ = byte << 8;
          break;
        default:
          remaining_padding_ |= byte;
          LogInfo(state_.Session, "Vision Unpadding new block, content ", remaining_content_, " padding ",
                  remaining_padding_, " command ", current_command_);
      }
    } else if (remaining_content_ > 0) {
      const size_t count = std::min<size_t>(remaining_content_, rest.size());
      keep(count);
      remaining_content_ -= static_cast<int>(count);
    } else {
      const size_t count = std::min<size_t>(remaining_padding_, rest.size());
      rest = rest.subspan(count);
      remaining_padding_ -= static_cast<int>(count);
    }
    if (remaining_command_ > 0 || remaining_content_ > 0 || remaining_padding_ > 0) continue;
    if (static_cast<Command>(current_command_) == Command::Continue) {
      remaining_command_ = kFrameHeaderSize;
      continue;
    }
    // The last frame: what follows it is data.
    remaining_command_ = remaining_content_ = remaining_padding_ = -1;
    keep(rest.size());
  }
  buffer.Resize(0, kept);
}

void VisionReader::Decide(const buf::MultiBuffer& content) {
  // A command counts once its whole frame, padding included, has come.
  if (InsideFrame()) {
    within_padding_buffers_ = true;
    return;
  }
  switch (static_cast<Command>(current_command_)) {
    case Command::Continue:
      within_padding_buffers_ = true;
      break;
    case Command::End:
      within_padding_buffers_ = false;
      break;
    case Command::Direct:
      within_padding_buffers_ = false;
      direct_ = true;
      if (!outer_) break;
      LogInfo(state_.Session, "CopyRawConn readv");
      outer_->SwitchReadsToDirect();
      break;
    default:
      LogInfo(state_.Session, "VisionRead unknown command ", current_command_, content.Len());
  }
}

bool VisionReader::InsideFrame() const {
  return (remaining_command_ > 0 && remaining_command_ < static_cast<int>(kFrameHeaderSize)) ||
         remaining_content_ > 0 || remaining_padding_ > 0;
}

}  // namespace duvu::proxy::vision

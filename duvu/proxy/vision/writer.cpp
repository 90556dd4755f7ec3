#include "duvu/proxy/vision/writer.h"

#include <algorithm>

#include "duvu/common/crypto/random.h"

namespace duvu::proxy::vision {
namespace {

constexpr size_t kMaxContent = buf::kSize - kFirstHeaderSize;
constexpr std::string_view kApplicationData = "\x17\x03\x03";

// Long padding makes every short handshake message between 900 and 1399 bytes long.
size_t PaddingFor(size_t content, bool long_padding) {
  constexpr size_t kShortest = 900, kLongSpread = 500, kShortSpread = 256;
  const size_t wanted = long_padding && content < kShortest
                            ? kShortest - content + crypto::RandomBelow(kLongSpread)
                            : crypto::RandomBelow(kShortSpread);
  return std::min(wanted, kMaxContent - content);
}

bool StartsApplicationData(ByteView chunk) {
  return chunk.size() >= 6 && AsText(chunk).starts_with(kApplicationData);
}

// The data in chunks that each fit a frame. A buffer that is too long is cut at a record's start if possible.
std::vector<ByteView> ReshapeMultiBuffer(const buf::MultiBuffer& data, log::SessionID session) {
  std::vector<ByteView> chunks;
  for (const buf::Buffer& buffer : data) {
    if (buffer.Len() < kMaxContent) {
      chunks.push_back(buffer.Bytes());
      continue;
    }
    size_t cut = buffer.String().rfind(kApplicationData);
    if (cut < kFirstHeaderSize || cut > kMaxContent) cut = buf::kSize / 2;
    chunks.push_back(buffer.Bytes().first(cut));
    chunks.push_back(buffer.Bytes().subspan(cut));
  }
  if (chunks.size() > data.Count() && log::Wanted(Severity::Info)) {
    std::string sizes;
    for (const ByteView chunk : chunks) sizes += Concat(" ", chunk.size());
    LogInfo(session, "ReshapeMultiBuffer ", sizes);
  }
  return chunks;
}

}  // namespace

Task<Result<>> VisionWriter::WriteMultiBuffer(buf::MultiBuffer data) {
  VisionFilterTls(data, state_);
  return is_padding_ ? WriteFrames(std::move(data)) : inner_.WriteMultiBuffer(std::move(data));
}

Task<Result<>> VisionWriter::WritePadding() {
  return inner_.WriteMultiBuffer(VisionPadding({}, Command::Continue, true));
}

Task<Result<>> VisionWriter::WriteFrames(buf::MultiBuffer data) {
  const Command closing = state_.EnableDirectCopy && outer_ ? Command::Direct : Command::End;
  const bool gave_up = !state_.IsTLS12orAbove && state_.NumberOfPacketToFilter <= 1;
  const std::vector<ByteView> chunks = ReshapeMultiBuffer(data, state_.Session);

  buf::MultiBuffer frames;
  Command command = Command::Continue;
  for (const ByteView& chunk : chunks) {
    if (command != Command::Continue) {
      frames.MergeBytes(chunk);
      continue;
    }
    const bool application_data = state_.IsTLS && StartsApplicationData(chunk);
    const bool long_padding = application_data || (state_.IsTLS && is_padding_);
    if (application_data || gave_up) is_padding_ = false;
    // After application data the rest of the list is framed too, so that the switch falls between two writes.
    const bool last = &chunk == &chunks.back();
    if (!is_padding_ && (last || (gave_up && !application_data))) command = closing;
    frames.Append(VisionPadding(chunk, command, long_padding));
  }

  CO_TRY(co_await inner_.WriteMultiBuffer(std::move(frames)));
  if (command == Command::Direct) outer_->SwitchWritesToDirect();
  co_return {};
}

buf::Buffer VisionWriter::VisionPadding(ByteView content, Command command, bool long_padding) {
  const size_t padding = PaddingFor(content.size(), long_padding);
  buf::Buffer frame;
  if (!std::exchange(sent_user_id_, true)) frame.Write(state_.UserUUID.Bytes);
  frame.Write(BigEndian(std::to_underlying(command)));
  frame.Write(BigEndian(static_cast<uint16_t>(content.size())));
  frame.Write(BigEndian(static_cast<uint16_t>(padding)));
  frame.Write(content);
  std::ranges::fill(frame.Extend(padding), 0);
  LogInfo(state_.Session, "VisionPadding ", content.size(), " ", padding, " ", static_cast<int>(command));
  return frame;
}

}  // namespace duvu::proxy::vision

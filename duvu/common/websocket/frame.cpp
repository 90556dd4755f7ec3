#include "duvu/common/websocket/frame.h"

#include <algorithm>
#include <cstring>

namespace duvu::websocket {
namespace {

constexpr uint8_t kFinalBit = 0x80;
constexpr uint8_t kReservedBits = 0x70;
constexpr uint8_t kMaskBit = 0x80;
constexpr uint8_t kLongestShortLength = 125;
constexpr uint8_t kLength16 = 126;
constexpr uint8_t kLength64 = 127;

Result<FrameHeader> Checked(FrameHeader header) {
  if (header.opcode > (header.IsControl() ? Opcode::kPong : Opcode::kBinary)) return Fail("unknown opcode");
  if (header.IsControl() && (!header.final || header.length > kLongestShortLength))
    return Fail("bad control frame");
  if (header.length > INT64_MAX) return Fail("bad frame length");
  return header;
}

}  // namespace

Task<Result<FrameHeader>> ReadFrameHeader(buf::BufferedReader& in) {
  std::array<uint8_t, 2> start;
  CO_TRY(co_await in.Fill(start.size()));
  in.Held().Copy(start);
  if (start[0] & kReservedBits) co_return Fail("reserved bits are set");
  const bool masked = start[1] & kMaskBit;
  const uint8_t short_length = start[1] & ~kMaskBit;
  const size_t length_size = short_length == kLength64 ? 8 : short_length == kLength16 ? 2 : 0;

  std::array<uint8_t, 14> bytes;
  CO_TRY(co_await in.ReadFull(std::span(bytes).first(start.size() + length_size + (masked ? 4 : 0))));
  const ByteView rest = std::span(bytes).subspan(start.size());
  FrameHeader header{static_cast<Opcode>(start[0] & ~kFinalBit), (start[0] & kFinalBit) != 0, short_length};
  if (short_length == kLength16) header.length = LoadBigEndian<uint16_t>(rest);
  if (short_length == kLength64) header.length = LoadBigEndian<uint64_t>(rest);
  if (masked) std::copy_n(rest.begin() + length_size, 4, header.mask.emplace().begin());
  co_return Checked(header);
}

buf::MultiBuffer MakeFrame(Opcode opcode, buf::MultiBuffer payload, std::optional<MaskKey> mask) {
  const size_t length = payload.Len();
  const uint8_t short_length = length <= kLongestShortLength ? length
                               : length <= UINT16_MAX        ? kLength16
                                                             : kLength64;
  buf::Buffer header;
  header.Write(std::array<uint8_t, 2>{static_cast<uint8_t>(kFinalBit | std::to_underlying(opcode)),
                                      static_cast<uint8_t>((mask ? kMaskBit : 0) | short_length)});
  if (short_length == kLength16) header.Write(BigEndian<uint16_t>(length));
  if (short_length == kLength64) header.Write(BigEndian<uint64_t>(length));
  if (mask) {
    header.Write(*mask);
    ApplyMask(payload, *mask);
  }

  buf::MultiBuffer frame(std::move(header));
  frame.MergeMulti(std::move(payload));
  frame.Compact();
  return frame;
}

void ApplyMask(buf::MultiBuffer& data, MaskKey& key) {
  for (buf::Buffer& buffer : data) {
    // Word by word, which the compiler widens further.
    uint32_t key_word;
    std::memcpy(&key_word, key.data(), 4);
    ByteSpan bytes = buffer.Bytes();
    for (; bytes.size() >= 4; bytes = bytes.subspan(4)) {
      uint32_t word;
      std::memcpy(&word, bytes.data(), 4);
      word ^= key_word;
      std::memcpy(bytes.data(), &word, 4);
    }
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i];
    std::ranges::rotate(key, key.begin() + bytes.size());
  }
}

}  // namespace duvu::websocket

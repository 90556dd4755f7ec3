// The frames of RFC 6455.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::websocket {

enum class Opcode : uint8_t { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };

using MaskKey = std::array<uint8_t, 4>;

struct FrameHeader {
  bool IsControl() const { return opcode >= Opcode::kClose; }

  Opcode opcode = Opcode::kContinuation;
  bool final = true;
  uint64_t length = 0;
  std::optional<MaskKey> mask;
};

// Takes a whole header or nothing, so it can be cancelled.
Task<Result<FrameHeader>> ReadFrameHeader(buf::BufferedReader& in);

// One final frame.
buf::MultiBuffer MakeFrame(Opcode opcode, buf::MultiBuffer payload, std::optional<MaskKey> mask);

// Masks or unmasks, and turns the key so that it fits the bytes that follow.
void ApplyMask(buf::MultiBuffer& data, MaskKey& key);

}  // namespace duvu::websocket

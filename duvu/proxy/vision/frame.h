// The padding frame of the Vision flow: a command, the lengths of content and padding, and then both. The
// user's UUID precedes the first frame of each direction. docs/vision.md describes the flow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace duvu::proxy::vision {

enum class Command : uint8_t {
  Continue = 0,
  // The last frame. What follows is unframed, and after Direct also outside the outer TLS.
  End = 1,
  Direct = 2,
};

inline constexpr size_t kUserIDSize = 16;
inline constexpr size_t kFrameHeaderSize = 5;
inline constexpr size_t kFirstHeaderSize = kUserIDSize + kFrameHeaderSize;

}  // namespace duvu::proxy::vision

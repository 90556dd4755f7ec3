// The names of the VLESS flows. They travel in requests, so the build sets them once for client and server.
#pragma once

#include <string_view>

namespace duvu::proxy::vless {

inline constexpr std::string_view kVisionFlow = DUVU_VISION_FLOW;
static_assert(kVisionFlow.size() == 16);

// A client's way to let UDP to port 443 through as well; the server only ever sees kVisionFlow.
inline constexpr std::string_view kVisionFlowUdp443 = DUVU_VISION_FLOW "-udp443";

}  // namespace duvu::proxy::vless

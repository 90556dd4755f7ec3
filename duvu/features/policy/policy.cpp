#include "duvu/features/policy/policy.h"

#include <algorithm>

#include "duvu/common/platform/platform.h"

namespace duvu::features::policy {
namespace {

int32_t ReadDefaultBufferSize() {
  constexpr int32_t kUnset = -17;
  const int32_t mebibytes = platform::EnvFlag("duvu.link.buffer.size").GetValueAsInt(kUnset);
  if (mebibytes == kUnset) return 512 * 1024;
  if (mebibytes == 0) return -1;
  return std::clamp(mebibytes, -2047, 2047) * 1024 * 1024;
}

}  // namespace

Buffer DefaultBufferPolicy() {
  static const int32_t size = ReadDefaultBufferSize();
  return {size};
}

Buffer BufferPolicyFromContext(const Context& ctx) {
  return ctx.BufferPolicy ? Buffer{*ctx.BufferPolicy} : DefaultBufferPolicy();
}

Session DefaultManager::ForLevel(uint32_t level) const {
  Session session;
  if (level == 1) session.Timeouts.ConnectionIdle = 600s;
  return session;
}

}  // namespace duvu::features::policy

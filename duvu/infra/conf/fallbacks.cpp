#include "duvu/infra/conf/fallbacks.h"

#include "duvu/infra/conf/dest.h"

namespace duvu::infra::conf {
namespace {

// Empty when the text names no destination.
std::string DeriveType(std::string& dest) {
  if (dest == "serve-ws-none") return "serve";
  if (IsSocketPath(dest)) return "unix";
  return CompleteHostPort(dest) ? "tcp" : "";
}

}  // namespace

json::Fields InboundFallback::Fields() {
  return {{"name", name}, {"alpn", alpn}, {"path", path}, {"type", type}, {"dest", dest}, {"xver", xver}};
}

Result<InboundFallback::Target> InboundFallback::Check(std::string_view protocol) const {
  if (!path.empty() && !path.starts_with('/'))
    return Fail(protocol, " fallbacks: \"path\" must be empty or start with \"/\"");
  Target target{type, DestText(dest)};
  if (target.type.empty()) target.type = DeriveType(target.dest);
  if (target.type.empty())
    return Fail(protocol, " fallbacks: please fill in a valid value for every \"dest\"");
  if (xver > 2)
    return Fail(protocol, " fallbacks: invalid PROXY protocol version, \"xver\" only accepts 0, 1, 2");
  return target;
}

Result<> RefuseLegacyFallback(const json::Value& fallback, std::string_view protocol) {
  if (fallback.IsGiven())
    return Fail(protocol, " settings: please use \"fallbacks\":[{}] instead of \"fallback\":{}");
  return {};
}

}  // namespace duvu::infra::conf

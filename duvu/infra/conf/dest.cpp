#include "duvu/infra/conf/dest.h"

#include "duvu/common/net/destination.h"
#include "duvu/common/platform/system.h"
#include "duvu/common/text/strings.h"

namespace duvu::infra::conf {

std::string DestText(const json::Value& dest) {
  const bool is_port = dest.kind == json::Kind::kNumber && ParseInteger<uint16_t>(dest.text);
  return is_port || dest.kind == json::Kind::kText ? dest.text : "";
}

bool IsSocketPath(std::string_view text) {
  return text.starts_with('@') || platform::ToPath(text).is_absolute();
}

bool CompleteHostPort(std::string& dest) {
  if (ParseInteger<int64_t>(dest)) dest.insert(0, "127.0.0.1:");
  return net::SplitHostPort(dest).has_value();
}

}  // namespace duvu::infra::conf

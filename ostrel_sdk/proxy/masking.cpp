#include "ostrel_sdk/proxy/masking.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace ostrel {
namespace {

// The loader reads keys in any case, so they are matched in any case.
bool IsCredential(std::string_view key) {
  constexpr std::string_view kNames[] = {"id",         "password", "pass",     "secretKey", "preSharedKey",
                                         "privateKey", "shortId",  "shortIds", "seed",      "key"};
  return std::ranges::any_of(kNames, [&](std::string_view name) { return EqualFold(name, key); });
}

void Mask(json::value& value) {
  if (json::array* elements = value.if_array()) std::ranges::for_each(*elements, Mask);
  if (!value.is_object()) return;
  for (auto& member : value.get_object()) {
    if (IsCredential(member.key())) member.value() = kCredentialMask;
    Mask(member.value());
  }
}

}  // namespace

std::string MaskCredentials(std::string_view config, JsonForm form) {
  if (config.empty()) return "";
  auto document = ParseJson(config);
  if (!document) return std::string(kCredentialMask);
  Mask(*document);
  return WriteJson(*document, form);
}

ProxyConnectorStartOptions Masked(ProxyConnectorStartOptions options) {
  if (options.serverNode) options.serverNode->config = MaskCredentials(options.serverNode->config);
  std::string& core_config = options.proxyServiceStartOptions.coreConfig;
  core_config = MaskCredentials(core_config);
  for (auto& member : options.routerHttpPostData) {
    if (EqualFold(member.key(), "authorization")) member.value() = kCredentialMask;
  }
  return options;
}

ProxyConnectorResult Masked(ProxyConnectorResult result) {
  for (ProxyConnectorNodeResult& node : result.nodes) node.config = MaskCredentials(node.config);
  return result;
}

}  // namespace ostrel

#include "duvu/transport/internet/security.h"

#include <map>

namespace duvu::transport::internet {
namespace {

std::map<std::string, SecurityLayer>& Layers() {
  static std::map<std::string, SecurityLayer> layers;
  return layers;
}

Result<const SecurityLayer*> Find(const std::string& type) {
  const auto found = Layers().find(type);
  if (found == Layers().end()) return Fail("unsupported security layer: ", type).AtError();
  return &found->second;
}

}  // namespace

void RegisterSecurity(const std::string& type, SecurityLayer layer) {
  Require(Layers().emplace(type, std::move(layer)).second, "a security layer is registered once");
}

Result<std::unique_ptr<SecurityClient>> NewSecurityClient(const MemoryStreamConfig& stream, Alpn alpn) {
  if (stream.SecurityType.empty()) return nullptr;
  return TRY(Find(stream.SecurityType))->NewClient(*stream.SecuritySettings, std::move(alpn));
}

Result<std::unique_ptr<SecurityServer>> NewSecurityServer(const MemoryStreamConfig& stream, Alpn alpn) {
  if (stream.SecurityType.empty()) return nullptr;
  return TRY(Find(stream.SecurityType))->NewServer(*stream.SecuritySettings, std::move(alpn));
}

}  // namespace duvu::transport::internet

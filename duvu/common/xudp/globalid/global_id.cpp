#include "duvu/common/xudp/globalid/global_id.h"

#include <cstdio>

#include "duvu/common/crypto/blake3.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/platform/platform.h"
#include "duvu/common/text/strings.h"

namespace duvu::xudp {
namespace {

constexpr size_t kKeySize = 32;

Bytes ReadKey() {
  const std::string text = platform::EnvFlag("duvu.xudp.basekey").GetValue();
  if (text.empty()) return crypto::RandomBytes(kKeySize);
  Bytes key = encoding::DecodeBase64(text, encoding::Base64::kRawUrl).value_or(Bytes());
  if (key.size() == kKeySize) return key;
  std::fprintf(stderr, "duvu.xudp.basekey: invalid value (BaseKey must be 32 bytes):  len %zu\n", key.size());
  std::_Exit(EXIT_FAILURE);
}

struct Settings {
  bool ShowGlobalID = EqualFold(platform::EnvFlag("duvu.xudp.show").GetValue(), "true");
  Bytes GlobalIDKey = ReadKey();
};

const Settings& TheSettings() {
  static const Settings settings;
  return settings;
}

}  // namespace

void LoadSettings() { TheSettings(); }

GlobalID GetGlobalID(const Context& ctx) {
  GlobalID id{};
  if (!ctx.Cone || !ctx.Inbound || ctx.Inbound->Source.Network != net::Network::UDP) return id;
  const std::string& name = ctx.Inbound->Name;
  if (name != "dokodemo-door" && name != "socks" && name != "shadowsocks") return id;

  const std::string source = ctx.Inbound->Source.String();
  crypto::Blake3Keyed(id, TheSettings().GlobalIDKey, AsBytes(source));
  if (TheSettings().ShowGlobalID)
    LogInfo(ctx, "XUDP inbound.Source.String(): ", source, "\tglobalID: ", id, "\n");
  return id;
}

}  // namespace duvu::xudp

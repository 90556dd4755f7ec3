// The address pools of fake DNS.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

struct Config;

struct FakeDNSPoolElementConfig {
  std::string ip_pool;
  int64_t pool_size = 0;

  json::Fields Fields() { return {{"ipPool", ip_pool}, {"poolSize", pool_size}}; }
};

// Written as one pool or as a list of them.
struct FakeDNSConfig final : Buildable {
  std::vector<FakeDNSPoolElementConfig> pools;

  Result<> UnmarshalJSON(const json::Value& value);
  json::Value MarshalJSON() { return json::Encode(pools); }
  Result<TypedMessage> Build() const override;
};

// For a document that has a fake name server: adds the default pools if it has none, and warns when no
// inbound would turn the fake addresses back into names.
void PostProcessFakeDNS(Config& document);

}  // namespace duvu::infra::conf

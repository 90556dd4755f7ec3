// The reverse proxy section.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

// A bridge or a portal.
struct ReverseEnd {
  std::string tag;
  std::string domain;

  json::Fields Fields() { return {{"tag", tag}, {"domain", domain}}; }
};

struct ReverseConfig final : Buildable {
  std::vector<ReverseEnd> bridges;
  std::vector<ReverseEnd> portals;

  json::Fields Fields() override { return {{"bridges", bridges}, {"portals", portals}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf

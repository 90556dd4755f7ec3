// The sections that switch on the core's own services.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

struct LogConfig final : Buildable {
  // Each log goes to the file of that name, to the console when the name is empty, or nowhere for "none".
  std::string access;
  std::string error;
  std::string level;
  bool dns_log = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct APIConfig final : Buildable {
  std::string tag;
  std::vector<std::string> services;
  std::string listen;

  json::Fields Fields() override { return {{"tag", tag}, {"services", services}, {"listen", listen}}; }
  Result<TypedMessage> Build() const override;
};

struct MetricsConfig final : Buildable {
  std::string tag;

  json::Fields Fields() override { return {{"tag", tag}}; }
  Result<TypedMessage> Build() const override;
};

struct StatsConfig final : Buildable {
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf

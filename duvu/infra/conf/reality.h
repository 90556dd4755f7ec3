// The settings of the REALITY layer: a server's when they have a "dest", otherwise a client's.
#pragma once

#include "duvu/infra/conf/buildable.h"

namespace duvu::infra::conf {

struct REALITYConfig final : Buildable {
  bool show = false;
  std::string master_key_log;

  json::Value dest;
  std::string type;
  uint64_t xver = 0;
  std::vector<std::string> server_names;
  std::string private_key;
  std::string min_client_ver;
  std::string max_client_ver;
  uint64_t max_time_diff = 0;
  std::vector<std::string> short_ids;

  std::string fingerprint;
  std::string server_name;
  std::string public_key;
  std::string short_id;
  std::string spider_x;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf

// One configuration from several sources. Each has its format beside it: "json", "toml" or "yaml". The first
// document counts whole, and each later one goes over it as Config::Override says.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/async/task.h"
#include "duvu/core/config.pb.h"

namespace duvu::infra::conf::serial {

Task<Result<core::Config>> BuildConfig(std::vector<std::string> files, std::vector<std::string> formats);

// The merged document as indented JSON, which can be loaded again.
Task<Result<std::string>> MergeConfigFromFiles(std::vector<std::string> files,
                                               std::vector<std::string> formats);

}  // namespace duvu::infra::conf::serial

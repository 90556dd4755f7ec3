// The notations that a configuration can be written in. The tables are filled at start-up and only read
// after.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "duvu/common/async/task.h"
#include "duvu/core/config.pb.h"

namespace duvu::core {

// File names, "stdin:" or HTTP addresses.
using ConfigSources = std::vector<std::string>;

// Sources to read and merge, or the content of one configuration.
using ConfigInput = std::variant<ConfigSources, std::string>;

struct ConfigFormat {
  std::string Name;
  std::vector<std::string> Extension;
  std::function<Task<Result<Config>>(ConfigInput)> Loader;
};

// Fails when the name or an extension is taken. Neither counts case.
Result<> RegisterConfigLoader(ConfigFormat format);

// By name, or else by extension; null when there is none.
const ConfigFormat* FindConfigFormat(std::string_view name);

}  // namespace duvu::core

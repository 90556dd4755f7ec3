// From the text of a configuration to the record that a core is made from. Loading keeps no state and needs
// no event loop; it blocks while it reads the data files and certificates that the text names.
#pragma once

#include <string_view>

#include "duvu/common/errors/errors.h"
#include "duvu/core/config.pb.h"

namespace duvu::infra::conf::serial {

// Ignores whatever follows the document.
Result<core::Config> LoadJSONConfig(std::string_view text);

// The same document in other notations.
Result<core::Config> LoadTOMLConfig(std::string_view text);
Result<core::Config> LoadYAMLConfig(std::string_view text);

}  // namespace duvu::infra::conf::serial

// From the text of a configuration to its document, for callers that merge several before they build one.
#pragma once

#include "duvu/infra/conf/config.h"

namespace duvu::infra::conf::serial {

Result<Config> DecodeJSONConfig(std::string_view text);
Result<Config> DecodeTOMLConfig(std::string_view text);
Result<Config> DecodeYAMLConfig(std::string_view text);

}  // namespace duvu::infra::conf::serial

// A list of texts, written as a JSON list or as one text with commas.
#pragma once

#include "duvu/infra/conf/json/value.h"

namespace duvu::infra::conf {

struct StringList : std::vector<std::string> {
  Result<> UnmarshalJSON(const json::Value& value);
  json::Value MarshalJSON();
};

}  // namespace duvu::infra::conf

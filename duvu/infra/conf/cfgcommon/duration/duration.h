// A span of time in the configuration, written like "90s", "1m30s", "1.5h" or "250ms".
#pragma once

#include <cstdint>

#include "duvu/infra/conf/json/value.h"

namespace duvu::infra::conf::duration {

struct Duration {
  int64_t nanoseconds = 0;

  Result<> UnmarshalJSON(const json::Value& value);
  json::Value MarshalJSON() const;
};

}  // namespace duvu::infra::conf::duration

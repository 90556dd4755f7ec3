// One base address of a remote API.
#pragma once

#include <string>

#include "ostrel_sdk/models/record.h"

namespace ostrel {

struct ApiUrl {
  std::string url;

  bool operator==(const ApiUrl&) const = default;
  OSTREL_RECORD(ApiUrl, (), url)
};

}  // namespace ostrel

// The head that all of the service's JSON replies share.
#pragma once

#include <string>

#include "ostrel_sdk/models/record.h"

namespace ostrel {

struct ApiResp {
  std::string errorMessage;
  std::string errorCode;
  bool success = false;

  OSTREL_RECORD(ApiResp, (), errorMessage, errorCode, success)
};

}  // namespace ostrel

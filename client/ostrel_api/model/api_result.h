// The envelope around every reply of the account API.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn::api {

template <class T>
struct ApiResult {
  using Data = T;

  bool success = false;
  std::optional<QString> errorCode;
  std::optional<QString> errorMessage;
  std::optional<T> data;
  STRICT_MODEL(ApiResult, success, errorCode, errorMessage, data);
};

}  // namespace tarvikvpn::api

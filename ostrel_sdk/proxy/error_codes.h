// The codes with which a connect attempt tells the app what went wrong.
#pragma once

#include <string>
#include <string_view>

#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

inline constexpr std::string_view kRouterError = "1000";
inline constexpr std::string_view kRouterNetworkError = "1001";
inline constexpr std::string_view kRouterServerError = "1002";
inline constexpr std::string_view kNodeError = "2000";
inline constexpr std::string_view kNodeConfigError = "2001";
inline constexpr std::string_view kNodeMeasureError = "2002";

// The code in four characters and the sub-code in eight, both filled with zeros on the left.
Result<std::string> BuildErrorCode(std::string_view code, std::string_view sub_code);

}  // namespace ostrel

// Keeps credentials out of texts that are printed, shown or uploaded.
#pragma once

#include <string_view>

#include "client/common/json.h"

namespace tarvikvpn {

inline constexpr char kMask[] = "***";

bool isSecretKey(std::string_view key);

// A copy with the value of every secret key masked, at any depth, also inside texts that hold JSON.
json::value maskSecrets(json::value value);

}  // namespace tarvikvpn

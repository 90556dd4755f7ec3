#include "ostrel_sdk/proxy/error_codes.h"

#include <fmt/format.h>

namespace ostrel {

Result<std::string> BuildErrorCode(std::string_view code, std::string_view sub_code) {
  if (code.size() > 4) return Fail("invaild code:", code);
  if (sub_code.size() > 8) return Fail("invalid subCode:", sub_code);
  return fmt::format("{:0>4}{:0>8}", code, sub_code);
}

}  // namespace ostrel

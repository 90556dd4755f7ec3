// The names and values of a URL's query, with percent escapes and "+" for a blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duvu::encoding {

std::string EncodeQueryComponent(std::string_view text);

// Nothing for a broken escape.
std::optional<std::string> DecodeQueryComponent(std::string_view text);

}  // namespace duvu::encoding

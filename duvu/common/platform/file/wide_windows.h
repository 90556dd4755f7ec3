// Converts between our UTF-8 and the UTF-16 of Windows. What is malformed becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace duvu::platform {

std::wstring ToWide(std::string_view text);
std::string FromWide(std::wstring_view text);

}  // namespace duvu::platform

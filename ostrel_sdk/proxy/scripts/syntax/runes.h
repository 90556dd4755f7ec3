// UTF-8 as the script language sees it: what is not valid reads and writes as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::scripts {

struct Rune {
  int32_t value;
  size_t width;
};

// The first character of a text that is not empty. An invalid byte has the width 1.
Rune DecodeRune(std::string_view text);
std::string EncodeRune(int64_t rune);

}  // namespace ostrel::scripts

// Bytes written in hexadecimal, with blanks wherever they help the reader.
#pragma once

#include <string>

#include "duvu/common/encoding/hex.h"

namespace duvu::test {

inline Bytes Hex(std::string text) {
  std::erase(text, ' ');
  return Must(encoding::DecodeHex(text));
}

inline std::string FromHex(std::string text) { return std::string(AsText(Hex(std::move(text)))); }

}  // namespace duvu::test

// Bytes as hexadecimal text.
#pragma once

#include <string>
#include <string_view>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::encoding {

// In lower case.
std::string EncodeHex(ByteView data);

// Accepts both cases. The error does not repeat the text, which may be a secret.
Result<Bytes> DecodeHex(std::string_view text);

}  // namespace duvu::encoding

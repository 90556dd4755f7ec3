// Bytes as Base64 text (RFC 4648).
#pragma once

#include <string>
#include <string_view>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::encoding {

// The raw forms have no "=" padding.
enum class Base64 { kStandard, kRawStandard, kUrl, kRawUrl };

std::string EncodeBase64(ByteView data, Base64 form = Base64::kStandard);

// Accepts that form only, but skips line breaks. The error does not repeat the text, which may be a secret.
Result<Bytes> DecodeBase64(std::string_view text, Base64 form = Base64::kStandard);

}  // namespace duvu::encoding

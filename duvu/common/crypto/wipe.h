// Erasing of secrets.
#pragma once

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

// Fills with zeros, even where the compiler can see that nobody reads them.
void Wipe(ByteSpan secret);

}  // namespace duvu::crypto

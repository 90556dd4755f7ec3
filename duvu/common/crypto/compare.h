// Comparison of secrets.
#pragma once

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

// Takes a time that depends on the lengths only, not on where the two differ.
bool ConstantTimeEqual(ByteView a, ByteView b);

}  // namespace duvu::crypto

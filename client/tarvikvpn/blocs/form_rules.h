// The rules that the account forms share.
#pragma once

#include "client/tarvikvpn/models/failure.h"

namespace tarvikvpn {

inline constexpr qsizetype kMinPasswordLength = 6;

// The failure of an address that is neither empty nor valid; otherwise the empty failure.
Failure emailFailure(const QString& email);

}  // namespace tarvikvpn

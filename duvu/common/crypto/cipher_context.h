// The keyed state behind this folder's ciphers. For their use only.
#pragma once

#include <memory>

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto::detail {

struct CipherContext;

struct FreeCipherContext {
  void operator()(CipherContext* context) const;
};

using CipherContextPtr = std::unique_ptr<CipherContext, FreeCipherContext>;

}  // namespace duvu::crypto::detail

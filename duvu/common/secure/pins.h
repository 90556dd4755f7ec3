// The two hashes by which a client can pin its server. Certificates are in DER.
#pragma once

#include <span>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::secure {

// SHA-256 of the certificates joined in the order that the server sends them, leaf first.
Bytes ChainPin(std::span<const Bytes> chain);

// SHA-256 of the certificate's SubjectPublicKeyInfo. It may name any certificate of the verified chain; where
// verification is off, only the leaf, since anyone can send the others along.
Result<Bytes> KeyPin(ByteView certificate);

}  // namespace duvu::secure

// A client's judgement of the certificates that a server sent. For this folder only.
#pragma once

#include <openssl/x509_vfy.h>

#include "duvu/common/errors/errors.h"
#include "duvu/common/secure/options.h"

namespace duvu::secure {

// `chain` is what the handshake prepared: the certificates, the roots and the expected name.
Result<> VerifyServer(X509_STORE_CTX* chain, const TrustOptions& trust);

}  // namespace duvu::secure

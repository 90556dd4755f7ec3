// The certificates that the operating system trusts: the one set that every TLS client of the core starts
// from.
#pragma once

#include <vector>

#include <openssl/x509_vfy.h>

#include "duvu/common/async/task.h"
#include "duvu/common/bytes/bytes.h"

namespace duvu::secure {

// Loaded off the loop at the first call, and kept for the life of the process.
Task<Result<X509_STORE*>> SystemRoots();

// The same certificates in DER, for a TLS library other than OpenSSL.
Task<Result<std::vector<Bytes>>> SystemRootsInDer();

// The system's own part; it blocks.
void AddSystemRoots(X509_STORE* store);

}  // namespace duvu::secure

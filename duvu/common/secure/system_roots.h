// The certificates that the operating system trusts. For this folder only.
#pragma once

#include <openssl/x509_vfy.h>

#include "duvu/common/async/task.h"

namespace duvu::secure {

// Loaded off the loop at the first call, and kept for the life of the process.
Task<Result<X509_STORE*>> SystemRoots();

// The system's own part; it blocks.
void AddSystemRoots(X509_STORE* store);

}  // namespace duvu::secure

#include "duvu/common/secure/system_roots.h"

namespace duvu::secure {

// The distribution's bundle, or what SSL_CERT_FILE and SSL_CERT_DIR name.
void AddSystemRoots(X509_STORE* store) { X509_STORE_set_default_paths(store); }

}  // namespace duvu::secure

#include <windows.h>

#include <wincrypt.h>

// OpenSSL's headers undo the names that wincrypt.h takes from them, so they come second.
#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/secure/system_roots.h"

namespace duvu::secure {
namespace {

// Windows keeps some roots for signing code or mail only.
bool IsForServers(PCCERT_CONTEXT root) {
  DWORD size = 0;
  if (!CertGetEnhancedKeyUsage(root, 0, nullptr, &size)) return false;
  Bytes storage(size);
  auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(storage.data());
  if (!CertGetEnhancedKeyUsage(root, 0, usage, &size)) return false;
  // An empty list means every use or none; the last error tells which.
  if (usage->cUsageIdentifier == 0) return GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
  for (const std::string_view id : std::span(usage->rgpszUsageIdentifier, usage->cUsageIdentifier)) {
    if (id == szOID_PKIX_KP_SERVER_AUTH) return true;
  }
  return false;
}

}  // namespace

void AddSystemRoots(X509_STORE* store) {
  const HCERTSTORE system = CertOpenSystemStoreW(0, L"ROOT");
  if (!system) return;
  for (PCCERT_CONTEXT root = nullptr; (root = CertEnumCertificatesInStore(system, root));) {
    if (!IsForServers(root)) continue;
    if (const auto parsed = openssl::ParseX509({root->pbCertEncoded, root->cbCertEncoded})) {
      X509_STORE_add_cert(store, parsed->get());
    }
  }
  CertCloseStore(system, 0);
}

}  // namespace duvu::secure

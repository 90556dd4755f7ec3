// Lets a test trust its own authority the way a Windows user would: by putting it in the ROOT store, which
// the engine reads, and taking it out again afterwards.
//
//   wine_roots add|remove FILE     FILE holds one certificate, in PEM or DER

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <wincrypt.h>

namespace {

int Refuse(const char* why) {
  std::fprintf(stderr, "%s (error %lu)\n", why, GetLastError());
  return 1;
}

std::vector<BYTE> Der(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  if (!text.starts_with("-----BEGIN")) return {text.begin(), text.end()};
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                            &size, nullptr, nullptr))
    return {};
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                            der.data(), &size, nullptr, nullptr))
    return {};
  der.resize(size);
  return der;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Refuse("usage: wine_roots add|remove FILE");
  const std::string_view action = argv[1];
  const std::vector<BYTE> der = Der(argv[2]);
  if (der.empty()) return Refuse("no certificate in the file");
  // The user's ROOT store in the registry alone: the engine's view of ROOT includes it, and a certificate
  // found through that view, which also holds the system's roots, could not be deleted.
  const HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"ROOT");
  if (!store) return Refuse("cannot open the ROOT store");
  int status = 0;
  if (action == "add") {
    if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                          static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                          nullptr))
      status = Refuse("cannot add the certificate");
  } else if (action == "remove") {
    PCCERT_CONTEXT wanted =
        CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    if (!wanted) return Refuse("not a certificate");
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
    // Deleting frees the context it is given.
    if (!found || !CertDeleteCertificateFromStore(found)) status = Refuse("cannot remove the certificate");
    CertFreeCertificateContext(wanted);
  } else {
    status = Refuse("usage: wine_roots add|remove FILE");
  }
  CertCloseStore(store, 0);
  return status;
}

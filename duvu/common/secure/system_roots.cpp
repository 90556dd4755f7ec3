/*
 * Builds one store of root certificates away from the loop and hands out the same pointer from
 * then on, or its certificates as DER.
 */
#include "duvu/common/secure/system_roots.h"

#include <openssl/err.h>

#include "duvu/common/async/off_loop.h"
#include "duvu/common/crypto/openssl/handles.h"

namespace duvu::secure {
namespace {

Result<X509_STORE*> LoadOnce() {
  static X509_STORE* const roots = [] {
    X509_STORE* store = X509_STORE_new();
    AddSystemRoots(store);
    // Errors left in this thread's queue would otherwise be blamed on a later, unrelated OpenSSL
    // call.
    ERR_clear_error();
    return store;
  }();
  return roots;
}

}  // namespace

Task<Result<X509_STORE*>> SystemRoots() {
  // Callers that arrive during the first load also find null here; the static in LoadOnce still
  // builds one store.
  static X509_STORE* loaded = nullptr;
  if (!loaded) loaded = CO_TRY(co_await OffLoop(&LoadOnce));
  co_return loaded;
}

Task<Result<std::vector<Bytes>>> SystemRootsInDer() {
  X509_STORE* roots = CO_TRY(co_await SystemRoots());
  std::vector<Bytes> der;
  STACK_OF(X509)* certificates = X509_STORE_get1_all_certs(roots);
  for (int i = 0; i < sk_X509_num(certificates); ++i)
    der.push_back(openssl::ToDer(sk_X509_value(certificates, i), i2d_X509));
  sk_X509_pop_free(certificates, X509_free);
  co_return der;
}

}  // namespace duvu::secure

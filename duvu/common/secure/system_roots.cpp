#include "duvu/common/secure/system_roots.h"

#include <openssl/err.h>

#include "duvu/common/async/off_loop.h"

namespace duvu::secure {
namespace {

Result<X509_STORE*> LoadOnce() {
  static X509_STORE* const roots = [] {
    X509_STORE* store = X509_STORE_new();
    AddSystemRoots(store);
    ERR_clear_error();
    return store;
  }();
  return roots;
}

}  // namespace

Task<Result<X509_STORE*>> SystemRoots() {
  static X509_STORE* loaded = nullptr;
  if (!loaded) loaded = CO_TRY(co_await OffLoop(&LoadOnce));
  co_return loaded;
}

}  // namespace duvu::secure

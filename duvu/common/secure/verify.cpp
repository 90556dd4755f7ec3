/*
 * Judges a server's certificates in two steps: OpenSSL verifies the chain unless allow_insecure is
 * set, then the configured pins are compared. Pins narrow what verification accepted and never
 * replace it. They are checked even when verification is skipped.
 */
#include "duvu/common/secure/verify.h"

#include <algorithm>

#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/secure/pins.h"

namespace duvu::secure {
namespace {

std::vector<Bytes> ToDer(const STACK_OF(X509) * certificates) {
  std::vector<Bytes> chain;
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    chain.push_back(openssl::ToDer(sk_X509_value(certificates, i), i2d_X509));
  }
  return chain;
}

// An empty list of pins demands nothing; if both kinds are set, both must match. The chain pin
// covers the certificates as the server sent them, while one matching key anywhere in the verified
// chain is enough.
Result<> CheckPins(X509_STORE_CTX* chain, const TrustOptions& trust) {
  if (!trust.chain_pins.empty() &&
      std::ranges::count(trust.chain_pins, ChainPin(ToDer(X509_STORE_CTX_get0_untrusted(chain)))) == 0) {
    return Fail("peer certificate chain matches no pin");
  }
  if (trust.key_pins.empty()) return {};

  // Without verification no chain has been built, so only the server's own certificate counts, not
  // others it sent along.
  const std::vector<Bytes> proven =
      trust.allow_insecure ? std::vector<Bytes>{openssl::ToDer(X509_STORE_CTX_get0_cert(chain), i2d_X509)}
                           : ToDer(X509_STORE_CTX_get0_chain(chain));
  for (const Bytes& certificate : proven) {
    const Bytes pin = TRY(KeyPin(certificate));
    if (std::ranges::count(trust.key_pins, pin) > 0) return {};
  }
  return Fail("peer public key matches no pin");
}

}  // namespace

Result<> VerifyServer(X509_STORE_CTX* chain, const TrustOptions& trust) {
  if (!trust.allow_insecure) {
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(chain);
    // Old protocol versions lower the connection's security level; certificates keep theirs.
    X509_VERIFY_PARAM_set_auth_level(parameters, 2);
    // A configured certificate is trusted as it is, self-signed or not.
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    if (X509_verify_cert(chain) != 1) {
      return Fail("failed to verify certificate: ",
                  X509_verify_cert_error_string(X509_STORE_CTX_get_error(chain)));
    }
  }
  Result<> pinned = CheckPins(chain, trust);
  // The context still holds the status from before the pins were checked, so the rejection has to
  // be recorded in it.
  if (!pinned) X509_STORE_CTX_set_error(chain, X509_V_ERR_CERT_REJECTED);
  return pinned;
}

}  // namespace duvu::secure

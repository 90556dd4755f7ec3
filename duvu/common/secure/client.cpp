/*
 * Opens the client's side of TLS. One State holds the OpenSSL context, the trust settings and the
 * resumable sessions; each Connect takes from it an SSL object prepared for one name, hands that
 * to a RecordConnection and runs the handshake. Meanwhile OpenSSL calls back into the State:
 * Verify judges the server's chain, and new sessions are stored for a later connection to the same
 * name.
 */
#include "duvu/common/secure/client.h"

#include <map>

#include <openssl/x509v3.h>

#include "duvu/common/secure/record_connection.h"
#include "duvu/common/secure/system_roots.h"
#include "duvu/common/secure/verify.h"

namespace duvu::secure {
namespace {

constexpr size_t kMaxSessions = 128;

Result<> ExpectName(SSL* ssl, std::string name) {
  if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str())) return {};
  if (name.ends_with('.')) name.pop_back();
  // OpenSSL checks nothing for an empty name, stops at a NUL, and reads a leading dot as "any name beneath".
  const bool well_formed = !name.empty() && !name.starts_with('.') && !name.contains('\0');
  // Only the certificate's alternative names count, not its common name, and a wildcard must stand
  // for a whole label: *.example.com may match, w*.example.com may not.
  SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
  if (!well_formed || !SSL_set1_host(ssl, name.c_str()) || !SSL_set_tlsext_host_name(ssl, name.c_str())) {
    return Fail("invalid server name: ", name);
  }
  return {};
}

}  // namespace

class Client::State final : public Context {
 public:
  explicit State(TrustOptions trust)
      : Context(TLS_client_method()),
        trust_(std::move(trust)),
        lacks_system_roots_(trust_.system_roots && !trust_.allow_insecure) {
    // With SSL_VERIFY_PEER a refusal by Verify ends the handshake; without it a client would carry
    // on regardless.
    SSL_CTX_set_verify(Native(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(Native(), Verify, this);
    // Browsers ask for a stapled response and do not offer encrypt-then-MAC; a hello that differs stands out.
    SSL_CTX_set_tlsext_status_type(Native(), TLSEXT_STATUSTYPE_ocsp);
    SSL_CTX_set_options(Native(), SSL_OP_NO_ENCRYPT_THEN_MAC | SSL_OP_TLSEXT_PADDING);
  }

  Result<> AddOwnRoots() {
    for (const Bytes& root : trust_.roots) {
      X509_STORE_add_cert(SSL_CTX_get_cert_store(Native()), TRY(openssl::ParseX509(root)).get());
    }
    return {};
  }

  Task<Result<>> AddSystemRootsOnce() {
    if (!lacks_system_roots_) co_return {};
    // Several connections may wait here at once. The first to go on clears the flag and fills the
    // store, and the others then find it cleared. After a failure it stays set, so the next
    // Connect tries again.
    X509_STORE* system = CO_TRY(co_await SystemRoots());
    if (!std::exchange(lacks_system_roots_, false)) co_return {};
    if (trust_.roots.empty()) {
      // This store is shared, not copied, so own roots must not go into it; when there are some,
      // the system's certificates are added to this context's store instead.
      SSL_CTX_set1_cert_store(Native(), system);
    } else {
      STACK_OF(X509)* roots = X509_STORE_get1_all_certs(system);
      for (int i = 0; i < sk_X509_num(roots); ++i) {
        X509_STORE_add_cert(SSL_CTX_get_cert_store(Native()), sk_X509_value(roots, i));
      }
      sk_X509_pop_free(roots, X509_free);
    }
    co_return {};
  }

  void EnableResumption() {
    SSL_CTX_set_session_cache_mode(Native(), SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL);
    SSL_CTX_sess_set_new_cb(Native(), [](SSL* ssl, SSL_SESSION* session) {
      auto& sessions = static_cast<State&>(Of(ssl)).sessions_;
      // At the limit the first name in byte order goes, not the oldest session.
      if (sessions.size() >= kMaxSessions) sessions.erase(sessions.begin());
      // A copy, as OpenSSL spoils the connection's own session unless the connection ends in good order.
      sessions[RecordConnection::Of(ssl).ExpectedName()].reset(SSL_SESSION_dup(session));
      // Zero tells OpenSSL that the callback kept no reference, so it releases its session itself.
      return 0;
    });
  }

  Result<SslPtr> NewSsl(const std::string& server_name, std::span<const std::string> alpn) {
    SslPtr ssl(SSL_new(Native()));
    SSL_set_connect_state(ssl.get());
    TRY(ExpectName(ssl.get(), server_name));
    const Bytes protocols = TRY(EncodeAlpn(alpn));
    SSL_set_alpn_protos(ssl.get(), protocols.data(), static_cast<unsigned>(protocols.size()));
    // A ticket is used once, so that an observer cannot link connections by it.
    if (const auto session = sessions_.extract(server_name))
      SSL_set_session(ssl.get(), session.mapped().get());
    return ssl;
  }

 private:
  static int Verify(X509_STORE_CTX* chain, void* state) {
    const Result<> verdict = VerifyServer(chain, static_cast<State*>(state)->trust_);
    if (verdict) return 1;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(chain, SSL_get_ex_data_X509_STORE_CTX_idx()));
    RecordConnection::Of(ssl).Refuse(verdict.error());
    return 0;
  }

  // Must stay declared before lacks_system_roots_, whose initialiser reads it after the
  // constructor's parameter was moved away.
  TrustOptions trust_;
  bool lacks_system_roots_;
  // By the name that was verified: a resumed session is not verified again.
  std::map<std::string, openssl::Owned<SSL_SESSION, SSL_SESSION_free>> sessions_;
};

Result<Client> Client::New(ClientOptions options) {
  auto state = std::make_shared<State>(std::move(options.trust));
  TRY(state->Configure(options.protocol));
  TRY(state->AddOwnRoots());
  if (options.protocol.session_resumption) state->EnableResumption();
  return Client(std::move(state));
}

Task<Result<std::unique_ptr<Connection>>> Client::Connect(net::ConnectionPtr connection,
                                                          std::string server_name,
                                                          std::vector<std::string> alpn) const {
  // The coroutine's own reference, since the client may be destroyed while this waits.
  const std::shared_ptr<State> state = state_;
  CO_TRY(co_await state->AddSystemRootsOnce());
  SslPtr ssl = CO_TRY(state->NewSsl(server_name, alpn));
  auto secured =
      std::make_unique<RecordConnection>(std::move(connection), state, std::move(ssl), server_name);
  CO_TRY(co_await secured->Handshake());
  co_return std::move(secured);
}

}  // namespace duvu::secure

// A client's TLS records as our server takes them: the ClientHello with the name and protocols it asks for,
// and what comes after it, record by record through our own BIO. Also the PEM and certificate readers that
// configurations feed.
#include "duvu/common/protocol/tls/cert/cert.h"
#include "duvu/common/protocol/tls/cert/pem.h"
#include "duvu/common/secure/identity.h"
#include "duvu/common/secure/server.h"
#include "tests/fuzz/support/fuzz_connection.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const secure::Server server = [] {
    const protocol::tls::cert::Certificate leaf =
        protocol::tls::cert::MustGenerate(nullptr, {.dns_names = {"example.com"}});
    auto identity = Must(secure::Identity::FromDer({leaf.certificate}, leaf.private_key));
    return Must(secure::Server::New(
        {.alpn = {"h2", "http/1.1"}, .select_identity = [identity](std::string_view name) {
           return name.empty() || identity->Covers(name) ? identity : nullptr;
         }}));
  }();
  const std::string_view text = fuzz::TextOf(data, size);
  BlockOn([&]() -> Task<> {
    auto connection = server.Accept(std::make_unique<fuzz::FuzzConnection>(text));
    while (co_await connection->ReadMultiBuffer()) {
    }
    connection->Close();
  }());
  for (const Bytes& certificate : protocol::tls::cert::CertificatesInPem(text))
    (void)protocol::tls::cert::DNSNames(certificate);
  (void)protocol::tls::cert::DNSNames(fuzz::BytesOf(data, size));
  return 0;
}

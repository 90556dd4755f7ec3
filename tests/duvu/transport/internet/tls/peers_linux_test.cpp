// The layer against other implementations, with certificates that they made.
#include <spawn.h>
#include <sys/wait.h>

#include "duvu/common/encoding/base64.h"
#include "duvu/common/http/server.h"
#include "duvu/common/ocsp/ocsp.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/protocol/tls/cert/cert.h"
#include "duvu/common/protocol/tls/cert/pem.h"
#include "duvu/common/secure/connection.h"
#include "duvu/transport/internet/security.h"
#include "duvu/transport/internet/tls/config.pb.h"
#include "duvu/transport/internet/tls/settings.h"
#include "duvu/transport/internet/tls/tls.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace duvu::transport::internet::tls {
namespace {

namespace cert = protocol::tls::cert;
using cert::CertificatesInPem;
using test::ErrorText;
using testing::HasSubstr;

// A shell command in a folder, which is killed unless it has ended. A server should be started with `exec`.
class Command {
 public:
  Command(const TempDir& folder, const std::string& text) {
    const std::string script = Concat("cd ", folder.Path().string(), " && ", text);
    const char* arguments[] = {"sh", "-c", script.c_str(), nullptr};
    Require(posix_spawnp(&id_, "sh", nullptr, nullptr, const_cast<char**>(arguments), environ) == 0,
            "no shell");
  }
  // The signal reaches only the process that was spawned, the shell. With `exec` the server has
  // taken the shell's place; without it, the server would be a child that lives on. Waiting after
  // the kill collects the process, so it is gone when the destructor returns.
  ~Command() {
    if (Ended()) return;
    kill(id_, SIGKILL);
    waitpid(id_, nullptr, 0);
  }

  // With WNOHANG, waitpid gives 0 while the process runs. Any other result is remembered, because
  // a process can be collected only once and its number may then be given to another, which the
  // destructor must not kill.
  bool Ended() { return ended_ = ended_ || waitpid(id_, nullptr, WNOHANG) != 0; }

 private:
  pid_t id_ = 0;
  bool ended_ = false;
};

// Stands for the roots of the system, which a process loads only once.
const cert::Certificate& SystemAuthority() {
  // Made once for the process, so the bundle written below and the leaf signed in a later test
  // come from the same root.
  static const cert::Certificate authority =
      cert::MustGenerate(nullptr, {.authority = true, .common_name = "system", .key_usage = cert::kCertSign});
  return authority;
}

// Gives each test its own folder, configuration and background tasks. Tests fill in config, then
// call Serve to be the server at the socket "ours", or Get to be the client at "theirs"; openssl
// or nginx takes the other side. The commands run inside the folder, so they name files and
// sockets relative to it.
struct Peers : testing::Test {
  static void SetUpTestSuite() {
    // Static, because SSL_CERT_FILE goes on pointing into this folder after the suite has ended.
    // The variable has to be set before anything loads the system's roots.
    static const TempDir system;
    const std::string bundle = system.Path() / "roots.pem";
    // The suite can be set up more than once in a process, as when tests are repeated; the bundle
    // is then already in place.
    if (std::filesystem::exists(bundle)) return;
    Must(platform::WriteFile(bundle, SystemAuthority().ToPEM().certificate));
    setenv("SSL_CERT_FILE", bundle.c_str(), true);
    Register();
  }

  std::string Path(std::string_view name) { return folder.Path() / name; }
  // A file that cannot be read counts as empty, so a missing result shows up as a failed
  // comparison and an entry can be added without a key.
  std::string Read(std::string_view name) { return platform::ReadFile(Path(name)).value_or(""); }

  // Input comes from /dev/null, so no tool waits for a keyboard. Both output streams go to one
  // file that the next run overwrites, so runs in a folder should not overlap.
  Task<std::string> Run(std::string text) {
    Command command(folder, Concat("{ ", text, "; } </dev/null >output 2>&1"));
    // Polls instead of blocking in waitpid: the command often talks to a server in this same
    // process, which has to keep running meanwhile.
    EXPECT_TRUE(co_await test::Eventually([&] { return command.Ended(); })) << text;
    co_return Read("output");
  }

  // An RSA root, and under it an intermediate and a leaf for a.test and 127.0.0.1.
  Task<> MakeCertificates(std::string leaf_options = {}) {
    const std::string request = "openssl req -x509 -noenc -newkey ";
    const std::string curve = "ec -pkeyopt ec_paramgen_curve:P-256 ";
    // Each certificate is signed by the one before it. The chain file puts the leaf ahead of the
    // intermediate, the order in which a TLS server sends them.
    std::ignore = co_await Run(Concat(
        request, "rsa:2048 -subj /CN=root -keyout root.key -out root.pem && ",  //
        request, curve,
        "-subj /CN=middle -CA root.pem -CAkey root.key -keyout middle.key -out middle.pem && ", request,
        curve, "-subj /CN=leaf -CA middle.pem -CAkey middle.key -keyout leaf.key -out leaf.pem ",
        "-addext subjectAltName=DNS:a.test,IP:127.0.0.1 ", leaf_options,
        " && cat leaf.pem middle.pem >chain.pem"));
  }

  Certificate& Add(std::string_view certificate, std::string_view key, Certificate::Usage usage) {
    Certificate& entry = *config.add_certificate();
    entry.set_certificate(Read(certificate));
    entry.set_key(Read(key));
    entry.set_usage(usage);
    return entry;
  }

  // Copies config, so later changes reach only streams made afterwards. A server keeps the
  // settings it had when Serve was called, while each Get picks up the current ones.
  MemoryStreamConfig Stream() {
    MemoryStreamConfig stream;
    stream.SecurityType = config.GetTypeName();
    stream.SecuritySettings = std::make_shared<Config>(config);
    return stream;
  }

  // Greets every client of the socket "ours" and hangs up.
  void Serve() {
    background.Spawn([server = Must(NewSecurityServer(Stream(), {})),
                      listener = Must(net::Listen(net::UnixDestination(Path("ours"))))]() -> Task<Result<>> {
      for (;;) {
        const net::ConnectionPtr connection = server->Accept(CO_TRY(co_await listener->Accept()));
        // The result is ignored, since a client that breaks off its handshake must not end the
        // loop for those after it.
        std::ignore = co_await connection->Write(AsBytes("greetings\n"));
      }
    });
  }

  Task<std::string> Visit(std::string options) {
    // Only the root is given as trusted, so verification succeeds only if our side sends the
    // intermediate as well. The option -ign_eof keeps the client reading although its input ends
    // at once, and -verify_return_error makes a bad chain fatal instead of a remark.
    return Run("openssl s_client -unix ours -ign_eof -CAfile root.pem -verify_return_error " + options);
  }

  // From the peer at the socket "theirs", with the negotiated protocol in front.
  Task<Result<std::string>> Get(std::string server_name, std::string path) {
    const auto client = CO_TRY(NewSecurityClient(Stream(), {"http/1.1"}));
    // Starts as an error to enter the loop. A server that was just spawned needs time to create
    // its socket, so dialling is repeated every 5 ms for up to 30 s.
    Result<net::ConnectionPtr> dialled = ErrClosedConnection;
    for (const TimePoint limit = After(30s); !dialled && Now() < limit; CO_TRY(co_await Sleep(5ms))) {
      dialled = co_await net::Connect(net::UnixDestination(Path("theirs")));
    }
    const net::ConnectionPtr connection =
        CO_TRY(co_await client->Connect(CO_TRY(std::move(dialled)), server_name));
    // With HTTP/1.0 the server closes after its reply, which is what ends the reading below.
    CO_TRY(co_await connection->Write(AsBytes(Concat("GET ", path, " HTTP/1.0\r\n\r\n"))));
    const Bytes page = CO_TRY(co_await buf::ReadAllToBytes(*connection));
    co_return Concat(secure::Find(*connection)->State().NegotiatedProtocol, " ", AsText(page));
  }

  // Members are destroyed in reverse order, so the background tasks end before the folder with
  // their socket is removed.
  TempDir folder;
  Config config;
  TaskGroup background;
};

CO_TEST_F(Peers, OpensslClientVerifiesOurChainInBothVersions) {
  co_await MakeCertificates();
  Add("chain.pem", "leaf.key", Certificate::ENCIPHERMENT);
  config.set_reject_unknown_sni(true);
  // One suite for TLS 1.2 and one for TLS 1.3; the two visits below check that each version uses
  // its own.
  config.set_cipher_suites("TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256:TLS_AES_256_GCM_SHA384");
  config.set_master_key_log(Path("our.keys"));
  Serve();

  using testing::AllOf;
  const auto served = AllOf(HasSubstr("Verification: OK"), HasSubstr("greetings\nclosed"));
  EXPECT_THAT(co_await Visit("-servername a.test -verify_hostname a.test -tls1_3 -alpn x,http/1.1"),
              AllOf(served, HasSubstr("ALPN protocol: http/1.1"), HasSubstr("TLS_AES_256_GCM_SHA384")));
  EXPECT_THAT(co_await Visit("-servername a.test -tls1_2 -keylogfile their.keys"),
              AllOf(served, HasSubstr("ECDHE-ECDSA-CHACHA20-POLY1305")));
  EXPECT_THAT(co_await Visit("-servername b.test"), HasSubstr("unrecognized name"));
  // Security level 0 lets openssl offer TLS 1.1 at all, so that the refusal comes from our side.
  EXPECT_THAT(co_await Visit("-servername a.test -tls1_1 -cipher ALL@SECLEVEL=0"),
              HasSubstr("alert protocol version"));

  const std::string theirs = Read("their.keys");
  // Skips whatever openssl writes ahead of the first entry. In TLS 1.2 the CLIENT_RANDOM line
  // holds the master secret, so finding it in our log shows that both sides logged the same one.
  // Without such a line substr throws.
  EXPECT_THAT(Read("our.keys"), HasSubstr(theirs.substr(theirs.find("CLIENT_RANDOM"))));
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(Path("our.keys")).permissions(), perms::owner_read | perms::owner_write);
}

CO_TEST_F(Peers, OpensslClientVerifiesWhatWeIssue) {
  co_await MakeCertificates();
  // Rewrites the key in the older PKCS#1 form, so that the authority's key is also read in that
  // format.
  std::ignore = co_await Run("openssl rsa -in root.key -traditional -out pkcs1.key");
  // No leaf is configured: the certificate for any.test has to be issued under this root when the
  // client asks for that name.
  Add("root.pem", "pkcs1.key", Certificate::AUTHORITY_ISSUE);
  Serve();
  EXPECT_THAT(co_await Visit("-servername any.test -verify_hostname any.test"), HasSubstr("greetings"));
}

CO_TEST_F(Peers, StaplesWhatTheResponderSaysButNoErrorPage) {
  // Opened before the certificates are made, because its address is written into the leaf as the
  // place of its responder and its issuer.
  const auto listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const std::string site = "http://" + listener->LocalAddr().NetAddr();
  co_await MakeCertificates(
      Concat("-addext 'authorityInfoAccess=OCSP;URI:", site, "/ocsp,caIssuers;URI:", site, "/ca'"));

  int status = 503;
  int answers = 0;
  TaskGroup responder;
  responder.Spawn(http::Serve(*listener, [&](const http::ServerRequest& request) -> Task<http::Reply> {
    if (request.url.path == "/ca") {
      // The issuer in binary form. The query for leaf.pem alone needs it, as that file does not
      // hold the intermediate.
      co_return http::Reply::Text(200, std::string(AsText(CertificatesInPem(Read("middle.pem")).front())));
    }
    EXPECT_EQ(request.head.header.Get("Content-Type"), "application/ocsp-request");
    Must(platform::WriteFile(Path("request"), request.body));
    // The index is empty, so openssl knows nothing of the leaf. The response is nevertheless a
    // well-formed one with the status "successful", which is all that the client's output is
    // searched for.
    std::ignore = co_await Run(
        "touch index && openssl ocsp -index index -CA middle.pem -rsigner middle.pem -rkey middle.key "
        "-reqin request -respout response");
    ++answers;
    // While the status is 503 the body is still a proper response, so only the status can make the
    // caller refuse it.
    co_return http::Reply::Text(status, Read("response"));
  }));

  EXPECT_THAT(ErrorText(co_await ocsp::GetOCSPForCert(CertificatesInPem(Read("root.pem")))),
              HasSubstr("no OCSP server specified in cert"));
  EXPECT_THAT(ErrorText(co_await ocsp::GetOCSPForCert(CertificatesInPem(Read("leaf.pem")))),
              HasSubstr("503"));

  status = 200;
  Add("chain.pem", "leaf.key", Certificate::ENCIPHERMENT).set_ocsp_stapling(3600);
  Serve();
  // The first answer went to the query that got 503; the second is the one fetched for the
  // server's staple.
  CO_ASSERT(co_await test::Eventually([&] { return answers == 2; }));
  std::string seen;
  // The answer is counted before the server has received it, so the first visits may come too
  // early for the staple.
  for (int tries = 0; tries < 20 && !seen.contains("OCSP Response Status"); ++tries)
    seen = co_await Visit("-status");
  EXPECT_THAT(seen, HasSubstr("OCSP Response Status: successful"));
}

CO_TEST_F(Peers, DownloadsFromNginxWithEachFingerprintAndAPinOfOpenssls) {
  co_await MakeCertificates();
  // More than 122 full TLS records of 16384 bytes, with a short one at the end, so the download
  // exercises many records and an uneven remainder.
  const std::string file(2'000'003, 'n');
  Must(platform::WriteFile(Path("file"), file));
  Must(platform::WriteFile(Path("nginx.conf"), Concat(R"(
    daemon off; master_process off; pid nginx.pid; events {}
    http {
      access_log off;
      client_body_temp_path .; proxy_temp_path .; fastcgi_temp_path .; uwsgi_temp_path .; scgi_temp_path .;
      server {
        listen unix:)",
                                                      Path("theirs"), R"( ssl;
        ssl_protocols TLSv1.2 TLSv1.3; ssl_certificate chain.pem; ssl_certificate_key leaf.key;
        root .;
      }
    })")));
  const Command nginx(folder, "PATH=$PATH:/usr/sbin exec nginx -p . -c nginx.conf -e errors");
  // No root is configured yet, and this one is not in the system's bundle.
  EXPECT_THAT(ErrorText(co_await Get("a.test", "/file")), HasSubstr("failed to verify certificate"));

  Add("root.pem", "", Certificate::AUTHORITY_VERIFY);
  // The pin is the raw 32-byte hash as openssl computes it, independent of our own code. The
  // chain's pin comes from our function as Base64 and is decoded first, since both fields hold raw
  // bytes.
  config.add_pinned_peer_certificate_public_key_sha256(
      co_await Run("openssl pkey -in leaf.key -pubout -outform der | openssl dgst -sha256 -binary"));
  const Bytes chain_pin = Must(encoding::DecodeBase64(CalculatePEMCertChainSHA256Hash(Read("chain.pem"))));
  config.add_pinned_peer_certificate_chain_sha256(std::string(AsText(chain_pin)));
  for (const char* version : {"1.2", "1.3"}) {
    for (const char* fingerprint : {"", "chrome", "firefox", "safari", "randomized"}) {
      config.set_max_version(version);
      config.set_fingerprint(fingerprint);
      const std::string page = CO_VALUE_OF(co_await Get("a.test", "/file"));
      EXPECT_TRUE(page.starts_with("http/1.1 HTTP/1.1 200") && page.ends_with(file))
          << version << fingerprint;
    }
  }
  // The leaf also names this address, so a server name that is an IP address must verify too.
  EXPECT_EQ(ErrorText(co_await Get("127.0.0.1", "/file")), "ok");
}

CO_TEST_F(Peers, SystemRootsCountBesideConfiguredOnesUnlessDisabled) {
  const cert::PemPair leaf =
      cert::MustGenerate(&SystemAuthority(), {.common_name = "a", .dns_names = {"a.test"}}).ToPEM();
  Must(platform::WriteFile(Path("leaf.pem"), leaf.certificate));
  std::ignore = co_await Run(
      "openssl req -x509 -noenc -newkey ed25519 -subj /CN=other -keyout other.key -out other.pem");
  // Wraps the key's bytes again under the label PRIVATE KEY, so that openssl can load them.
  Must(platform::WriteFile(Path("leaf.key"),
                           cert::EncodePem("PRIVATE KEY", cert::DecodePem(leaf.key).front().bytes)));
  const Command server(
      folder, "exec openssl s_server -unix theirs -www -cert leaf.pem -key leaf.key >/dev/null 2>&1");

  EXPECT_EQ(ErrorText(co_await Get("a.test", "/")), "ok");
  // This root did not sign the leaf, so success means that the system's roots still count beside
  // it. Once they are disabled, it is the only one left and verification fails.
  Add("other.pem", "", Certificate::AUTHORITY_VERIFY);
  EXPECT_EQ(ErrorText(co_await Get("a.test", "/")), "ok");
  config.set_disable_system_root(true);
  EXPECT_THAT(ErrorText(co_await Get("a.test", "/")), HasSubstr("failed to verify certificate"));
}

CO_TEST_F(Peers, OpensslServerSeesTheFingerprintsOrder) {
  co_await MakeCertificates();
  const Command server(folder,
                       "exec openssl s_server -unix theirs -www -cert leaf.pem -key leaf.key >/dev/null");
  // No root is configured, and only what the server saw of the greeting matters here.
  config.set_allow_insecure(true);
  config.set_fingerprint("firefox");
  // With -www openssl answers with a page about the handshake, including the shared ciphers and
  // the groups offered. Both are compared in order, because a fingerprint depends on the order as
  // well as on the entries.
  EXPECT_THAT(CO_VALUE_OF(co_await Get("a.test", "/")),
              testing::AllOf(testing::ContainsRegex(
                                 "common[^\n]*\nTLS_AES_128_GCM_SHA256 +TLS_CHACHA20_POLY1305_SHA256"),
                             HasSubstr("Supported groups: x25519:secp256r1:secp384r1:secp521r1:ffdhe2048")));
}

}  // namespace
}  // namespace duvu::transport::internet::tls

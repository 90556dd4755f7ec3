// The TLS tools: a certificate maker and the hash of a certificate chain.
#include <cstdio>
#include <future>

#include "duvu/common/async/task_group.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/protocol/tls/cert/cert.h"
#include "duvu/common/secure/client.h"
#include "duvu/main/commands/tools.h"
#include "duvu/transport/internet/tls/settings.h"

namespace duvu::main::commands {
namespace {

constexpr const char* kOrganization = "Duvu";

struct CertFlags {
  std::vector<std::string> domains;
  std::string name = kOrganization;
  std::string org = kOrganization;
  bool ca = false;
  bool json = true;
  std::string file;
  std::chrono::nanoseconds expire = std::chrono::hours(2160);
};

std::string TrimmedLines(std::string_view pem, std::string_view indent) {
  while (!pem.empty() && std::isspace(static_cast<unsigned char>(pem.back()))) pem.remove_suffix(1);
  while (!pem.empty() && std::isspace(static_cast<unsigned char>(pem.front()))) pem.remove_prefix(1);
  std::string out = "[";
  for (size_t start = 0; start <= pem.size();) {
    const size_t end = std::min(pem.find('\n', start), pem.size());
    // PEM lines hold no quote or backslash.
    out += start == 0 ? "\n" : ",\n";
    out.append(indent).append("  \"").append(pem.substr(start, end - start)).append("\"");
    start = end + 1;
  }
  return out + "\n" + std::string(indent) + "]";
}

void RunCert(const CertFlags& flags) {
  protocol::tls::cert::Options options;
  if (flags.ca) {
    options.authority = true;
    options.key_usage = protocol::tls::cert::kCertSign | protocol::tls::cert::kKeyEncipherment |
                        protocol::tls::cert::kDigitalSignature;
  }
  options.not_after = std::chrono::system_clock::now() +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(flags.expire);
  options.common_name = flags.name;
  options.dns_names = flags.domains;
  options.organization = flags.org;
  const Result<protocol::tls::cert::Certificate> made = protocol::tls::cert::Generate(nullptr, options);
  if (!made) Fatalf("failed to generate TLS certificate: " + made.error().String());
  const protocol::tls::cert::PemPair pem = made->ToPEM();
  if (flags.json) {
    const std::string text = "{\n  \"certificate\": " + TrimmedLines(pem.certificate, "  ") +
                             ",\n  \"key\": " + TrimmedLines(pem.key, "  ") + "\n}\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  if (!flags.file.empty()) {
    // The certificate is public, as the mask allows; the key is a secret: owner-only, also when the file was
    // there before.
    auto certificate = std::async(std::launch::async, [&] {
      return platform::WriteFile(flags.file + "_cert.pem", pem.certificate, platform::FileAccess::ByMask);
    });
    auto key = std::async(std::launch::async, [&] {
      return platform::WriteFile(flags.file + "_key.pem", pem.key, platform::FileAccess::OwnerOnly);
    });
    for (auto* written : {&certificate, &key}) {
      if (const Result<> outcome = written->get(); !outcome)
        Fatalf("failed to save file: " + outcome.error().String());
    }
  }
}

Command& CertCommand() {
  static Command& command = [] -> Command& {
    static CertFlags flags;
    static Command cert{
        .Run = [](Command&, std::vector<std::string>) { RunCert(flags); },
        .UsageLine = "{{.Exec}} tls cert [--ca] [--domain=example.com] [--expire=240h]",
        .Short = "Generate TLS certificates",
        .Long =
            "Generate TLS certificates.\n\n"
            "Arguments:\n\n"
            "\t-domain=domain_name\n\t\tThe domain name for the certificate, repeatable.\n\n"
            "\t-name=common_name\n\t\tThe common name of this certificate.\n\n"
            "\t-org=organization\n\t\tOrganization of the certificate.\n\n"
            "\t-ca\n\t\tWhether this certificate is a CA.\n\n"
            "\t-json\n\t\tPrint certificate in JSON format. Default true.\n\n"
            "\t-file=path\n\t\tSave certificate in files PATH_cert.pem and PATH_key.pem.\n\n"
            "\t-expire=duration\n\t\tTime until the certificate expires. Default value 3 months.\n\n"
            "Example:\n\n\t{{.Exec}} {{.LongName}} -ca -domain=example.com -expire=240h\n",
    };
    cert.Flag.Each({"domain"}, [](const std::string& value) -> Result<> {
      if (value.empty()) Fatalf("empty value");
      flags.domains.push_back(value);
      return {};
    });
    cert.Flag.Text({"name"}, &flags.name);
    cert.Flag.Text({"org"}, &flags.org);
    cert.Flag.Switch({"ca"}, &flags.ca);
    cert.Flag.Switch({"json"}, &flags.json);
    cert.Flag.Text({"file"}, &flags.file);
    cert.Flag.Duration({"expire"}, &flags.expire);
    for (const auto& [name, description] : {
             std::pair{"domain", "Domain name for the certificate"},
             {"name", "The common name of this certificate"},
             {"org", "Organization of the certificate"},
             {"ca", "Whether this certificate is a CA"},
             {"json", "Print certificate in JSON format"},
             {"file", "Save certificate in file."},
             {"expire", "Time until the certificate expires. Default value 3 months."},
         }) {
      cert.Flag.Describe(name, description);
    }
    return cert;
  }();
  return command;
}

Command& CertChainHashCommand() {
  static Command& command = [] -> Command& {
    static std::string file = "fullchain.pem";
    static Command hash{
        .Run =
            [](Command&, std::vector<std::string> arguments) {
              // What the dispatcher leaves takes no flags; a stray one is reported like the other failures.
              if (const Result<> parsed = FlagSet().Parse(arguments); !parsed) {
                std::printf("%s\n", parsed.error().String().c_str());
                SetExitStatus(1);
                return;
              }
              const Result<std::string> chain = platform::ReadFile(file);
              if (!chain) {
                std::printf("%s\n", chain.error().String().c_str());
                SetExitStatus(1);
                return;
              }
              std::printf("%s\n", transport::internet::tls::CalculatePEMCertChainSHA256Hash(*chain).c_str());
            },
        .UsageLine = "{{.Exec}} certChainHash",
        .Short = "Calculate TLS certificates hash.",
        .Long =
            "{{.Exec}} {{.LongName}} --cert <cert.pem>\n"
            "Calculate TLS certificate chain hash.\n\n"
            "\t-cert=path\n\t\tThe file path of the certificates chain. Default fullchain.pem.\n",
    };
    hash.Flag.Text({"cert"}, &file);
    hash.Flag.Describe("cert", "The file path of the certificates chain");
    return hash;
  }();
  return command;
}

// One handshake with the server at port 443; `verify` checks the chain against the domain and sends it as the
// name, otherwise no name goes out and nothing is checked.
void PingOnce(const net::Address& ip, const std::string& domain, bool verify) {
  Result<net::ConnectionPtr> connection = BlockOn(net::Connect(net::TCPDestination(ip, 443)));
  if (!connection) Fatalf("Failed to dial tcp: " + connection.error().String());
  secure::ClientOptions options;
  options.trust.allow_insecure = !verify;
  const Result<secure::Client> client = secure::Client::New(options);
  if (!client) Fatalf("Failed to dial tcp: " + client.error().String());
  // A bare address is checked, when at all, but never sent.
  const std::string name = verify ? domain : ip.String();
  Result<std::unique_ptr<secure::Connection>> secured =
      BlockOn(client->Connect(std::move(*connection), name, {"http/1.1"}));
  if (!secured) {
    std::printf("%s %s\n",
                verify ? "handshake failure:" : "Handshake failure:", secured.error().String().c_str());
    return;
  }
  std::printf("%s\n", verify ? "handshake succeeded" : "Handshake succeeded");
  for (const Bytes& der : (*secured)->PeerCertificates()) {
    const std::vector<std::string> names = protocol::tls::cert::DNSNames(der);
    if (names.empty()) continue;
    std::string line = "Allowed domains:  [";
    for (size_t i = 0; i < names.size(); ++i) line += (i ? " " : "") + names[i];
    std::printf("%s]\n", line.c_str());
  }
  (*secured)->Close();
}

void RunPing(const std::string& ip_flag, const std::vector<std::string>& arguments) {
  if (arguments.empty()) Fatalf("domain not specified");
  const std::string& domain = arguments.front();
  std::printf("Tls ping:  %s\n", domain.c_str());
  net::Address ip;
  if (!ip_flag.empty()) {
    ip = net::ParseAddress(ip_flag);
    if (!ip.IsIP()) Fatalf("invalid IP: " + ip_flag);
  } else {
    const Result<std::vector<net::Address>> found = BlockOn(net::Resolve(domain));
    if (!found || found->empty())
      Fatalf("Failed to resolve IP: " + (found ? std::string("no address") : found.error().String()));
    ip = found->front();
  }
  std::printf("Using IP:  %s\n", ip.String().c_str());
  std::printf("-------------------\nPinging without SNI\n");
  PingOnce(ip, domain, false);
  std::printf("-------------------\nPinging with SNI\n");
  PingOnce(ip, domain, true);
  std::printf("Tls ping finished\n");
}

Command& PingCommand() {
  static Command& command = [] -> Command& {
    static std::string ip;
    static Command ping{
        .Run = [](Command&, std::vector<std::string> arguments) { RunPing(ip, arguments); },
        .UsageLine = "{{.Exec}} tls ping [-ip <ip>] <domain>",
        .Short = "Ping the domain with TLS handshake",
        .Long =
            "Ping the domain with TLS handshake.\n\n"
            "Arguments:\n\n\t-ip <ip>\n\t\tThe IP address of the domain.\n",
    };
    ping.Flag.Text({"ip"}, &ip);
    return ping;
  }();
  return command;
}

}  // namespace

Command& TLSGroup() {
  static Command& command = [] -> Command& {
    static Command tls{
        .UsageLine = "{{.Exec}} tls",
        .Short = "TLS tools",
        .Long = "{{.Exec}} {{.LongName}} provides tools for TLS.\n",
    };
    tls.Commands = {&CertCommand(), &PingCommand(), &CertChainHashCommand()};
    return tls;
  }();
  return command;
}

}  // namespace duvu::main::commands

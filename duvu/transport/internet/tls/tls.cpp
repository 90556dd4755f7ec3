#include "duvu/transport/internet/tls/tls.h"

#include "duvu/common/secure/client.h"
#include "duvu/common/secure/server.h"
#include "duvu/transport/internet/security.h"
#include "duvu/transport/internet/tls/certificate_store.h"
#include "duvu/transport/internet/tls/config.pb.h"
#include "duvu/transport/internet/tls/settings.h"

namespace duvu::transport::internet::tls {
namespace {

class Client final : public SecurityClient {
 public:
  Client(secure::Client client, std::string server_name, Alpn alpn)
      : client_(std::move(client)), server_name_(std::move(server_name)), alpn_(std::move(alpn)) {}

  std::string ServerName() const override { return server_name_; }

  Task<Result<net::ConnectionPtr>> Connect(net::ConnectionPtr connection, std::string server_name) override {
    co_return CO_TRY(co_await client_.Connect(std::move(connection), std::move(server_name), alpn_));
  }

 private:
  secure::Client client_;
  std::string server_name_;
  Alpn alpn_;
};

class Server final : public SecurityServer {
 public:
  Server(secure::Server server, std::shared_ptr<CertificateStore> certificates)
      : server_(std::move(server)), certificates_(std::move(certificates)) {}
  // Connections that are left keep the store, but not its tasks.
  ~Server() override { certificates_->StopRefreshing(); }

  net::ConnectionPtr Accept(net::ConnectionPtr connection) override {
    return server_.Accept(std::move(connection));
  }

 private:
  secure::Server server_;
  std::shared_ptr<CertificateStore> certificates_;
};

Result<std::unique_ptr<SecurityClient>> NewClient(const google::protobuf::Message& record, Alpn alpn) {
  const auto& config = dynamic_cast<const Config&>(record);
  secure::ClientOptions options = TRY(ClientOptionsOf(config));
  secure::Client client = TRY(secure::Client::New(std::move(options)));
  return std::make_unique<Client>(std::move(client), config.server_name(),
                                  NextProtocols(config, std::move(alpn)));
}

Result<std::unique_ptr<SecurityServer>> NewServer(const google::protobuf::Message& record, Alpn alpn) {
  const auto& config = dynamic_cast<const Config&>(record);
  secure::ServerOptions options = TRY(ServerOptionsOf(config));
  const auto certificates = TRY(CertificateStore::New(config));
  options.alpn = NextProtocols(config, std::move(alpn));
  options.select_identity = [certificates](std::string_view name) { return certificates->Select(name); };
  secure::Server server = TRY(secure::Server::New(std::move(options)));
  return std::make_unique<Server>(std::move(server), certificates);
}

}  // namespace

void Register() { RegisterSecurity(Config::default_instance().GetTypeName(), {NewClient, NewServer}); }

}  // namespace duvu::transport::internet::tls

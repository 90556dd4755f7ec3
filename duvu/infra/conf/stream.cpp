#include "duvu/infra/conf/stream.h"

#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/proxy/vless/flow/flow.h"
#include "duvu/transport/global/config.pb.h"

namespace duvu::infra::conf {
namespace {

namespace internet = transport::internet;

// One transport's settings, and how their failure is reported in each of the two places where they can stand.
struct Entry {
  const char* name;
  const Buildable* settings;
  std::optional<Error> stream_failure;
  std::optional<Error> section_failure;
};

template <class Settings>
const Buildable* IfPresent(const std::optional<Settings>& settings) {
  return settings ? &*settings : nullptr;
}

Result<> BuildTransports(const TransportConfig& all, std::optional<Error> Entry::* failure,
                         google::protobuf::RepeatedPtrField<internet::TransportConfig>* out) {
  const Entry entries[] = {
      {"tcp", IfPresent(all.tcp), Fail("Failed to build TCP config."),
       Fail("failed to build TCP config").AtError()},
      {"mkcp", IfPresent(all.kcp), Fail("Failed to build mKCP config."),
       Fail("failed to build mKCP config").AtError()},
      {"websocket", IfPresent(all.ws), Fail("Failed to build WebSocket config."),
       Fail("failed to build WebSocket config")},
      {"http", IfPresent(all.http), Fail("Failed to build HTTP config."),
       Fail("Failed to build HTTP config.")},
      {"domainsocket", IfPresent(all.ds)},
      {"quic", IfPresent(all.quic), Fail("Failed to build QUIC config"),
       Fail("Failed to build QUIC config.")},
      {"grpc", IfPresent(all.grpc ? all.grpc : all.gun)},
      {"httpupgrade", IfPresent(all.http_upgrade)},
  };
  for (const Entry& entry : entries) {
    if (!entry.settings) continue;
    Result<TypedMessage> settings = entry.settings->Build();
    if (!settings) return entry.*failure ? (entry.*failure)->Base(settings.error()) : settings.error();
    internet::TransportConfig* record = out->Add();
    record->set_protocol_name(entry.name);
    *record->mutable_settings() = std::move(*settings);
  }
  return {};
}

Result<std::string> TransportName(std::string_view network) {
  const auto name = FindName<const char*>(network, {{"tcp", "tcp"},
                                                    {"kcp", "mkcp"},
                                                    {"mkcp", "mkcp"},
                                                    {"ws", "websocket"},
                                                    {"websocket", "websocket"},
                                                    {"h2", "http"},
                                                    {"http", "http"},
                                                    {"ds", "domainsocket"},
                                                    {"domainsocket", "domainsocket"},
                                                    {"quic", "quic"},
                                                    {"grpc", "grpc"},
                                                    {"gun", "grpc"},
                                                    {"httpupgrade", "httpupgrade"}});
  if (!name) return Fail("Config: unknown transport protocol: ", network);
  return *name;
}

Result<TypedMessage> BuildSecurity(const StreamConfig& stream, std::string_view transport) {
  const std::string layer = ToLower(stream.security);
  if (layer == "tls") return Wrap(stream.tls.Build(), "Failed to build TLS config.");
  if (layer == "vision")
    return Fail("Please use VLESS flow \"", proxy::vless::kVisionFlow, "\" with TLS or REALITY.");
  if (layer != "reality") return Fail("Unknown security \"", stream.security, "\".");

  if (transport != "tcp" && transport != "http" && transport != "grpc" && transport != "domainsocket") {
    return Fail("REALITY only supports TCP, H2, gRPC and DomainSocket for now.");
  }
  if (!stream.reality) return Fail("REALITY: Empty \"realitySettings\".");
  return Wrap(stream.reality->Build(), "Failed to build REALITY config.");
}

}  // namespace

json::Fields TransportConfig::Fields() {
  return {{"tcpSettings", tcp},   {"kcpSettings", kcp}, {"wsSettings", ws},
          {"httpSettings", http}, {"dsSettings", ds},   {"quicSettings", quic},
          {"grpcSettings", grpc}, {"gunSettings", gun}, {"httpupgradeSettings", http_upgrade}};
}

Result<transport::Config> TransportConfig::Build() const {
  transport::Config config;
  TRY(BuildTransports(*this, &Entry::section_failure, config.mutable_transport_settings()));
  return config;
}

void TransportConfig::FillFrom(const TransportConfig& section) {
  if (!tcp) tcp = section.tcp;
  if (!kcp) kcp = section.kcp;
  if (!ws) ws = section.ws;
  if (!http) http = section.http;
  if (!ds) ds = section.ds;
  if (!http_upgrade) http_upgrade = section.http_upgrade;
}

json::Fields StreamConfig::Fields() {
  return json::With(transports.Fields(), {{"network", network},
                                          {"security", security},
                                          {"tlsSettings", tls},
                                          {"realitySettings", reality},
                                          {"sockopt", sockopt}});
}

Result<internet::StreamConfig> StreamConfig::Build() const {
  internet::StreamConfig config;
  config.set_protocol_name(TRY(TransportName(network.value_or("tcp"))));
  if (!security.empty() && !EqualFold(security, "none")) {
    *config.add_security_settings() = TRY(BuildSecurity(*this, config.protocol_name()));
    config.set_security_type(config.security_settings(0).type());
  }
  TRY(BuildTransports(transports, &Entry::stream_failure, config.mutable_transport_settings()));
  if (sockopt) *config.mutable_socket_settings() = TRY(Wrap(sockopt->Build(), "Failed to build sockopt"));
  return config;
}

}  // namespace duvu::infra::conf

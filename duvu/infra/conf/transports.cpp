#include "duvu/infra/conf/transports.h"

#include <algorithm>

#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/url_reference.h"
#include "duvu/transport/internet/domainsocket/config.pb.h"
#include "duvu/transport/internet/grpc/config.pb.h"
#include "duvu/transport/internet/http/config.pb.h"
#include "duvu/transport/internet/httpupgrade/config.pb.h"
#include "duvu/transport/internet/kcp/config.pb.h"
#include "duvu/transport/internet/quic/config.pb.h"
#include "duvu/transport/internet/tcp/config.pb.h"
#include "duvu/transport/internet/websocket/config.pb.h"

namespace duvu::infra::conf {
namespace {

namespace internet = transport::internet;

Result<uint32_t> BufferBytes(uint32_t megabytes, std::string_view key) {
  constexpr uint32_t kMegabyte = 1 << 20;
  if (megabytes > UINT32_MAX / kMegabyte) return Fail("\"", key, "\" is too large: ", megabytes).AtError();
  return megabytes == 0 ? kMegabyte / 2 : megabytes * kMegabyte;
}

}  // namespace

json::Fields TCPConfig::Fields() {
  return {{"header", header}, {"acceptProxyProtocol", accept_proxy_protocol}};
}

Result<TypedMessage> TCPConfig::Build() const {
  internet::tcp::Config config;
  if (header.IsGiven()) *config.mutable_header_settings() = TRY(BuildTCPHeader(header));
  config.set_accept_proxy_protocol(accept_proxy_protocol);
  return ToTypedMessage(config);
}

json::Fields KCPConfig::Fields() {
  return {{"mtu", mtu},
          {"tti", tti},
          {"uplinkCapacity", uplink_capacity},
          {"downlinkCapacity", downlink_capacity},
          {"congestion", congestion},
          {"readBufferSize", read_buffer_size},
          {"writeBufferSize", write_buffer_size},
          {"header", header},
          {"seed", seed}};
}

Result<TypedMessage> KCPConfig::Build() const {
  internet::kcp::Config config;
  if (mtu) {
    if (*mtu < 576 || *mtu > 1460) return Fail("invalid mKCP MTU size: ", *mtu).AtError();
    config.mutable_mtu()->set_value(*mtu);
  }
  if (tti) {
    if (*tti < 10 || *tti > 100) return Fail("invalid mKCP TTI: ", *tti).AtError();
    config.mutable_tti()->set_value(*tti);
  }
  if (uplink_capacity) config.mutable_uplink_capacity()->set_value(*uplink_capacity);
  if (downlink_capacity) config.mutable_downlink_capacity()->set_value(*downlink_capacity);
  config.set_congestion(congestion);
  if (read_buffer_size)
    config.mutable_read_buffer()->set_size(TRY(BufferBytes(*read_buffer_size, "readBufferSize")));
  if (write_buffer_size)
    config.mutable_write_buffer()->set_size(TRY(BufferBytes(*write_buffer_size, "writeBufferSize")));
  if (header.IsGiven()) *config.mutable_header_config() = TRY(BuildPacketHeader(header, "mKCP"));
  if (seed) config.mutable_seed()->set_seed(*seed);
  return ToTypedMessage(config);
}

json::Fields WebSocketConfig::Fields() {
  return {{"path", path}, {"headers", headers}, {"acceptProxyProtocol", accept_proxy_protocol}};
}

Result<TypedMessage> WebSocketConfig::Build() const {
  internet::websocket::Config config;
  for (const auto& [name, value] : headers) {
    internet::websocket::Header* header = config.add_header();
    header->set_key(name);
    header->set_value(value);
  }
  std::optional<UrlReference> reference = UrlReference::Parse(path);
  const std::string early_data = reference ? reference->Take("ed") : "";
  config.set_path(early_data.empty() ? path : reference->String());
  config.set_ed(ParseInteger<uint32_t>(early_data).value_or(0));
  config.set_accept_proxy_protocol(accept_proxy_protocol);
  return ToTypedMessage(config);
}

json::Fields HttpUpgradeConfig::Fields() {
  return {{"path", path}, {"host", host}, {"acceptProxyProtocol", accept_proxy_protocol}};
}

Result<TypedMessage> HttpUpgradeConfig::Build() const {
  internet::httpupgrade::Config config;
  config.set_path(path);
  config.set_host(host);
  config.set_accept_proxy_protocol(accept_proxy_protocol);
  return ToTypedMessage(config);
}

json::Fields HTTPConfig::Fields() {
  return {{"host", host},
          {"path", path},
          {"read_idle_timeout", read_idle_timeout},
          {"health_check_timeout", health_check_timeout},
          {"method", method},
          {"headers", headers}};
}

Result<TypedMessage> HTTPConfig::Build() const {
  internet::http::Config config;
  AddAll(config.mutable_host(), host);
  config.set_path(path);
  config.set_idle_timeout(std::max(read_idle_timeout, 0));
  config.set_health_check_timeout(std::max(health_check_timeout, 0));
  config.set_method(method);
  *config.mutable_header() = TRY(BuildHeaderList(headers));
  return ToTypedMessage(config);
}

json::Fields QUICConfig::Fields() { return {{"header", header}, {"security", security}, {"key", key}}; }

Result<TypedMessage> QUICConfig::Build() const {
  using common::protocol::SecurityType;
  using enum SecurityType;
  internet::quic::Config config;
  config.set_key(key);
  if (header.IsGiven()) *config.mutable_header() = TRY(BuildPacketHeader(header, "QUIC"));
  const auto cipher = FindName<SecurityType>(
      security, {{"aes-128-gcm", AES128_GCM}, {"chacha20-poly1305", CHACHA20_POLY1305}});
  config.mutable_security()->set_type(cipher.value_or(NONE));
  return ToTypedMessage(config);
}

json::Fields DomainSocketConfig::Fields() {
  return {{"path", path}, {"abstract", abstract}, {"padding", padding}};
}

Result<TypedMessage> DomainSocketConfig::Build() const {
  internet::domainsocket::Config config;
  config.set_path(path);
  config.set_abstract(abstract);
  config.set_padding(padding);
  return ToTypedMessage(config);
}

json::Fields GRPCConfig::Fields() {
  return {{"authority", authority},
          {"serviceName", service_name},
          {"multiMode", multi_mode},
          {"idle_timeout", idle_timeout},
          {"health_check_timeout", health_check_timeout},
          {"permit_without_stream", permit_without_stream},
          {"initial_windows_size", initial_windows_size},
          {"user_agent", user_agent}};
}

Result<TypedMessage> GRPCConfig::Build() const {
  internet::grpc::Config config;
  config.set_authority(authority);
  config.set_service_name(service_name);
  config.set_multi_mode(multi_mode);
  config.set_idle_timeout(std::max(idle_timeout, 0));
  config.set_health_check_timeout(std::max(health_check_timeout, 0));
  config.set_permit_without_stream(permit_without_stream);
  config.set_initial_windows_size(std::max(initial_windows_size, 0));
  config.set_user_agent(user_agent);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf

#include "duvu/infra/conf/outbound.h"

#include "duvu/app/proxyman/config.pb.h"
#include "duvu/core/config.pb.h"
#include "duvu/infra/conf/blackhole.h"
#include "duvu/infra/conf/dns_outbound.h"
#include "duvu/infra/conf/freedom.h"
#include "duvu/infra/conf/http.h"
#include "duvu/infra/conf/loopback.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/shadowsocks.h"
#include "duvu/infra/conf/socks.h"
#include "duvu/infra/conf/trojan.h"
#include "duvu/infra/conf/vless.h"
#include "duvu/infra/conf/vmess.h"
#include "duvu/infra/conf/wireguard.h"

namespace duvu::infra::conf {
namespace {

std::unique_ptr<Buildable> CreateWireGuardClient() {
  auto config = std::make_unique<WireGuardConfig>();
  config->is_client = true;
  return config;
}

constexpr NamedCreator kProtocols[] = {
    {"blackhole", Create<BlackholeConfig>},
    {"loopback", Create<LoopbackConfig>},
    {"freedom", Create<FreedomConfig>},
    {"http", Create<HTTPClientConfig>},
    {"shadowsocks", Create<ShadowsocksClientConfig>},
    {"socks", Create<SocksClientConfig>},
    {"vless", Create<VLessOutboundConfig>},
    {"vmess", Create<VMessOutboundConfig>},
    {"trojan", Create<TrojanClientConfig>},
    {"dns", Create<DNSOutboundConfig>},
    {"wireguard", CreateWireGuardClient},
};

Result<> CheckChainProxyConfig(const OutboundDetourConfig& outbound) {
  const auto& stream = outbound.stream_settings;
  const bool has_dialer_proxy = stream && stream->sockopt && !stream->sockopt->dialer_proxy.empty();
  if (has_dialer_proxy && outbound.proxy_settings && !outbound.proxy_settings->tag.empty()) {
    return Fail("proxySettings.tag is conflicted with sockopt.dialerProxy").AtWarning();
  }
  return {};
}

}  // namespace

json::Fields ProxyConfig::Fields() { return {{"tag", tag}, {"transportLayer", transport_layer}}; }

Result<transport::internet::ProxyConfig> ProxyConfig::Build() const {
  if (tag.empty()) return Fail("Proxy tag is not set.");
  transport::internet::ProxyConfig config;
  config.set_tag(tag);
  config.set_transportlayerproxy(transport_layer);
  return config;
}

json::Fields MuxConfig::Fields() {
  return {{"enabled", enabled},
          {"concurrency", concurrency},
          {"xudpConcurrency", xudp_concurrency},
          {"xudpProxyUDP443", xudp_proxy_udp443}};
}

Result<app::proxyman::MultiplexingConfig> MuxConfig::Build() const {
  const std::string udp443 = xudp_proxy_udp443.empty() ? "reject" : xudp_proxy_udp443;
  if (udp443 != "reject" && udp443 != "allow" && udp443 != "skip")
    return Fail("unknown \"xudpProxyUDP443\": ", udp443);
  app::proxyman::MultiplexingConfig config;
  config.set_enabled(enabled);
  config.set_concurrency(concurrency);
  config.set_xudpconcurrency(xudp_concurrency);
  config.set_xudpproxyudp443(udp443);
  return config;
}

json::Fields OutboundDetourConfig::Fields() {
  return {{"protocol", protocol},
          {"sendThrough", send_through},
          {"tag", tag},
          {"settings", settings},
          {"streamSettings", stream_settings},
          {"proxySettings", proxy_settings},
          {"mux", mux}};
}

Result<core::OutboundHandlerConfig> OutboundDetourConfig::Build() const {
  TRY(CheckChainProxyConfig(*this));
  app::proxyman::SenderConfig sender;
  if (send_through) {
    if (send_through->IsDomain()) return Fail("unable to send through: ", *send_through);
    *sender.mutable_via() = send_through->Build();
  }
  if (stream_settings) *sender.mutable_stream_settings() = TRY(stream_settings->Build());
  if (proxy_settings) {
    const auto chain = TRY(Wrap(proxy_settings->Build(), "invalid outbound detour proxy settings."));
    if (chain.transportlayerproxy()) {
      sender.mutable_stream_settings()->mutable_socket_settings()->set_dialer_proxy(chain.tag());
    } else {
      *sender.mutable_proxy_settings() = chain;
    }
  }
  if (mux) *sender.mutable_multiplex_settings() = TRY(Wrap(mux->Build(), "failed to build Mux config."));

  const auto proxy = TRY(Wrap(JSONConfigLoader(kProtocols).LoadWithID(settings, protocol),
                              "failed to parse to outbound detour config."));
  core::OutboundHandlerConfig config;
  config.set_tag(tag);
  *config.mutable_proxy_settings() = TRY(proxy->Build());
  *config.mutable_sender_settings() = TRY(ToTypedMessage(sender));
  return config;
}

}  // namespace duvu::infra::conf

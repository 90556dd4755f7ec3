#include "duvu/main/register.h"

#include <mutex>

#include "duvu/app/commander/commander.h"
#include "duvu/app/dispatcher/dispatcher.h"
#include "duvu/app/dns/dns.h"
#include "duvu/app/dns/fakedns/fakedns.h"
#include "duvu/app/log/command/command.h"
#include "duvu/app/log/service.h"
#include "duvu/app/metrics/metrics.h"
#include "duvu/app/observatory/burst/burst.h"
#include "duvu/app/observatory/command/command.h"
#include "duvu/app/observatory/observer.h"
#include "duvu/app/policy/manager.h"
#include "duvu/app/proxyman/command/command.h"
#include "duvu/app/proxyman/inbound/manager.h"
#include "duvu/app/proxyman/outbound/manager.h"
#include "duvu/app/reverse/reverse.h"
#include "duvu/app/router/command/command.h"
#include "duvu/app/router/router.h"
#include "duvu/app/stats/command/command.h"
#include "duvu/app/stats/manager.h"
#include "duvu/common/xudp/globalid/global_id.h"
#include "duvu/main/formats/formats.h"
#include "duvu/proxy/blackhole/blackhole.h"
#include "duvu/proxy/dns/dns.h"
#include "duvu/proxy/dokodemo/dokodemo.h"
#include "duvu/proxy/freedom/freedom.h"
#include "duvu/proxy/http/http.h"
#include "duvu/proxy/loopback/loopback.h"
#include "duvu/proxy/shadowsocks/shadowsocks.h"
#include "duvu/proxy/shadowsocks_2022/shadowsocks_2022.h"
#include "duvu/proxy/socks/socks.h"
#include "duvu/proxy/trojan/trojan.h"
#include "duvu/proxy/vless/account.h"
#include "duvu/proxy/vless/inbound/inbound.h"
#include "duvu/proxy/vless/outbound/outbound.h"
#include "duvu/proxy/vmess/account.h"
#include "duvu/proxy/vmess/inbound/inbound.h"
#include "duvu/proxy/vmess/outbound/outbound.h"
#include "duvu/proxy/wireguard/wireguard.h"
#include "duvu/transport/internet/domainsocket/domainsocket.h"
#include "duvu/transport/internet/grpc/grpc.h"
#include "duvu/transport/internet/http/http.h"
#include "duvu/transport/internet/httpupgrade/httpupgrade.h"
#include "duvu/transport/internet/tcp/tcp.h"
#include "duvu/transport/internet/tls/tls.h"
#include "duvu/transport/internet/websocket/websocket.h"

namespace duvu {
namespace {

void RegisterEach() {
  app::commander::Register();
  app::dispatcher::Register();
  app::dns::Register();
  app::dns::fakedns::Register();
  app::log::Register();
  app::log::command::Register();
  app::metrics::Register();
  app::observatory::Register();
  app::observatory::burst::Register();
  app::observatory::command::Register();
  app::policy::Register();
  app::proxyman::command::Register();
  app::proxyman::inbound::Register();
  app::proxyman::outbound::Register();
  app::reverse::Register();
  app::router::Register();
  app::router::command::Register();
  app::stats::Register();
  app::stats::command::Register();

  xudp::LoadSettings();
  main::formats::Register();

  proxy::blackhole::Register();
  proxy::dns::Register();
  proxy::dokodemo::Register();
  proxy::freedom::Register();
  proxy::http::Register();
  proxy::loopback::Register();
  proxy::shadowsocks::Register();
  proxy::shadowsocks_2022::Register();
  proxy::socks::Register();
  proxy::trojan::Register();
  proxy::vless::Register();
  proxy::vless::inbound::Register();
  proxy::vless::outbound::Register();
  proxy::vmess::Register();
  proxy::vmess::inbound::Register();
  proxy::vmess::outbound::Register();
  proxy::wireguard::Register();

  transport::internet::domainsocket::Register();
  transport::internet::grpc::Register();
  transport::internet::http::Register();
  transport::internet::httpupgrade::Register();
  transport::internet::tcp::Register();
  transport::internet::tls::Register();
  transport::internet::websocket::Register();
}

}  // namespace

void RegisterAll() {
  static std::once_flag once;
  std::call_once(once, RegisterEach);
}

}  // namespace duvu

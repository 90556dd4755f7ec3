#include "duvu/features/dns/localdns/client.h"

#include "duvu/common/net/socket/socket.h"

namespace duvu::features::dns::localdns {

Task<Result<std::vector<net::Address>>> Client::LookupIP(std::string domain, IPOption option) {
  auto ips = CO_TRY(co_await net::Resolve(std::move(domain)));
  std::erase_if(
      ips, [&](const net::Address& ip) { return !(ip.IsIPv4() ? option.IPv4Enable : option.IPv6Enable); });
  if (ips.empty()) co_return ErrDNSEmptyResponse;
  co_return ips;
}

}  // namespace duvu::features::dns::localdns

// A name server as the DNS client sees it: one of the kinds that a configured address selects (plain UDP,
// TCP, DNS over HTTPS, DNS over QUIC, the system's resolver, fake DNS). The DNS client owns its servers; a
// server owns its cache and its tasks, which end with it.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/net/address.h"
#include "duvu/common/session/session.h"
#include "duvu/features/dns/dns.h"

namespace duvu::app::dns {

using features::dns::IPOption;
using IPs = std::vector<net::Address>;

// The server has no answer for the name yet, or it has expired: another kind of failure than an answer.
inline const Error ErrRecordNotFound{"record not found"};
// Every address of the answer lies outside what the server's configuration expects of it.
inline const Error ErrExpectIPsNotMatch{"expectIPs not match"};

// Which families a server is ever asked for.
enum class ServerStrategy { UseIP, UseIP4, UseIP6 };

// Turns off what the strategy excludes, fake answers with either family.
IPOption Narrow(IPOption option, ServerStrategy strategy);

// For the DNS log.
std::vector<std::string> AddressTexts(const IPs& ips);

class Server {
 public:
  virtual ~Server() = default;

  // Names the server in logs.
  virtual std::string Name() const = 0;
  // The addresses for the domain, of the families that the option asks for. The client IP is empty or the
  // 4 or 16 bytes to announce as the client's subnet. The context carries the instance and the DNS client's
  // inbound record; the caller bounds the time.
  virtual Task<Result<IPs>> QueryIP(Context ctx, std::string domain, Bytes client_ip, IPOption option,
                                    bool disable_cache) = 0;
  // Ends the server's tasks and connections, with its core. Later queries find nothing.
  virtual void Close() {}
};

}  // namespace duvu::app::dns

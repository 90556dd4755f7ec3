#include "duvu/app/dns/kinds.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/features/dns/localdns/client.h"

namespace duvu::app::dns {
namespace {

class LocalNameServer final : public Server {
 public:
  std::string Name() const override { return "localhost"; }

  Task<Result<IPs>> QueryIP(Context, std::string domain, Bytes, IPOption option, bool) override {
    const TimePoint start = Now();
    Result<IPs> ips = co_await client_.LookupIP(domain, option);
    // The name exists without an address here, so another server may still know one; a name that does not
    // exist ends the search.
    if (!ips && ips.error().Is(net::ErrNoAddress)) ips = features::dns::ErrDNSEmptyResponse;
    if (ips) {
      LogInfo("Localhost got answer: ", domain, " -> ", *ips);
      log::Record(log::DNSLog{
          .Server = "localhost", .Domain = domain, .Result = AddressTexts(*ips), .Elapsed = Now() - start});
    }
    co_return ips;
  }

 private:
  features::dns::localdns::Client client_;
};

}  // namespace

std::unique_ptr<Server> NewLocalNameServer() {
  LogInfo("DNS: created localhost client");
  return std::make_unique<LocalNameServer>();
}

}  // namespace duvu::app::dns

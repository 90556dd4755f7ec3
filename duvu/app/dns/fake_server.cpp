#include "duvu/app/dns/kinds.h"
#include "duvu/core/instance.h"

namespace duvu::app::dns {
namespace {

class FakeDNSServer final : public Server {
 public:
  std::string Name() const override { return "FakeDNS"; }

  Task<Result<IPs>> QueryIP(Context ctx, std::string domain, Bytes, IPOption option, bool) override {
    if (!engine_) engine_ = core::MustFromContext(ctx).GetFeature<features::dns::FakeDNSEngine>();
    if (!engine_) co_return Fail("Unable to locate a fake DNS Engine").AtError();
    IPs ips = engine_->GetFakeIPForDomain3(domain, option.IPv4Enable, option.IPv6Enable);
    LogInfo("FakeDNS got answer: ", domain, " -> ", ips);
    if (ips.empty()) co_return features::dns::ErrDNSEmptyResponse;
    co_return ips;
  }

 private:
  features::dns::FakeDNSEngine* engine_ = nullptr;
};

}  // namespace

std::unique_ptr<Server> NewFakeDNSServer() { return std::make_unique<FakeDNSServer>(); }

}  // namespace duvu::app::dns

#include "duvu/app/proxyman/inbound/manager.h"

#include <set>

#include "duvu/app/proxyman/config.pb.h"
#include "duvu/app/proxyman/handler_set.h"
#include "duvu/app/proxyman/inbound/always.h"
#include "duvu/app/proxyman/inbound/dynamic.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"

namespace duvu::app::proxyman::inbound {
namespace {

using HandlerPtr = std::shared_ptr<features::inbound::Handler>;

constexpr uint32_t kDefaultConcurrency = 3;
constexpr uint32_t kDefaultRefreshMinutes = 5;
// A century, which the clock can still add.
constexpr uint32_t kLongestRefreshMinutes = 100 * 365 * 24 * 60;

class Manager final : public features::inbound::Manager {
 public:
  Result<> Start() override { return handlers_.Start(); }
  Result<> Close() override { return handlers_.Close(); }

  Result<> AddHandler(HandlerPtr handler) override {
    if (handlers_.Find(handler->Tag())) return Fail("existing tag found: ", handler->Tag());
    return handlers_.Add(std::move(handler));
  }

  Result<HandlerPtr> GetHandler(const std::string& tag) const override {
    if (HandlerPtr handler = handlers_.Find(tag)) return handler;
    return Fail("handler not found: ", tag);
  }

  Result<> RemoveHandler(const std::string& tag) override {
    const HandlerPtr handler = handlers_.Remove(tag);
    return handler ? handler->Close() : Fail("handler not found: ", tag);
  }

 private:
  HandlerSet<features::inbound::Handler> handlers_;
};

// Each port once, however the ranges overlap.
Result<std::vector<net::Port>> PortsOf(const common::net::PortList& list) {
  std::set<net::Port> ports;
  for (const auto& range : list.range()) {
    for (uint32_t port = range.from(); port <= range.to(); ++port) ports.insert(TRY(net::PortFromInt(port)));
  }
  return std::vector(ports.begin(), ports.end());
}

Result<HandlerPtr> NewHandler(const Context& ctx, const core::InboundHandlerConfig& config) {
  const auto settings = TRY(serial::Open<ReceiverConfig>(config.receiver_settings()));
  const AllocationStrategy& allocation = settings.allocation_strategy();
  if (allocation.type() != AllocationStrategy::Always && allocation.type() != AllocationStrategy::Random) {
    return Fail("unsupported allocation strategy: ", AllocationStrategy::Type_Name(allocation.type()))
        .AtError();
  }
  std::vector<net::Port> ports = TRY(PortsOf(settings.port_list()));
  auto receiver = TRY(Receiver::New(ctx, config, settings));
  if (receiver->OnUnixSocket()) ports = {0};
  if (allocation.type() == AllocationStrategy::Always || receiver->OnUnixSocket()) {
    return std::make_shared<AlwaysOnInboundHandler>(std::move(receiver), std::move(ports));
  }
  const uint32_t concurrency =
      allocation.has_concurrency() ? allocation.concurrency().value() : kDefaultConcurrency;
  const uint32_t refresh = allocation.has_refresh() ? allocation.refresh().value() : kDefaultRefreshMinutes;
  return std::make_shared<DynamicInboundHandler>(
      std::move(receiver), std::move(ports), concurrency,
      std::chrono::minutes(std::clamp(refresh, uint32_t{1}, kLongestRefreshMinutes)));
}

}  // namespace

void Register() {
  RegisterConfig<InboundConfig>(
      [](const Context&, const InboundConfig&) { return std::make_shared<Manager>(); });
  RegisterConfig<core::InboundHandlerConfig>(NewHandler);
}

}  // namespace duvu::app::proxyman::inbound

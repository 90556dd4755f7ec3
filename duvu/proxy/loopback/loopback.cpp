#include "duvu/proxy/loopback/loopback.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/retry/retry.h"
#include "duvu/common/task/task.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/loopback/config.pb.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::loopback {
namespace {

// More than this can only be rules that send the connection round in a circle.
constexpr int kMostPasses = 16;

class Loopback final : public Outbound {
 public:
  Loopback(std::string inbound_tag, Dispatcher& dispatcher)
      : inbound_tag_(std::move(inbound_tag)), dispatcher_(dispatcher) {}

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer&) override {
    const net::Destination target = CO_TRY(BeginOutbound(ctx, "loopback"));
    if (++ctx.LoopbackPasses > kMostPasses)
      co_return Fail("too many loopback passes for ", target).AtWarning();
    LogInfo(ctx, "opening connection to ", target);

    ctx.Content = std::make_shared<session::Content>(session::Content{.SkipDNSResolve = true});
    if (!ctx.Inbound) ctx.Inbound = std::make_shared<session::Inbound>();
    ctx.Inbound->Tag = inbound_tag_;
    const auto dispatch = [&]() -> Task<Result<transport::Link>> {
      co_return dispatcher_.Dispatch(ctx, target);
    };
    const transport::Link inner = CO_TRY(Wrap(co_await retry::ExponentialBackoff(2, 100ms).On(dispatch),
                                              "failed to open connection to ", target));

    // The inner outbound's time-outs end the connection, so it has to learn when the request is complete.
    auto request = Described(buf::Copy(*link.Reader, *inner.Writer), "failed to process request");
    auto response = Described(buf::Copy(*inner.Reader, *link.Writer), "failed to process response");
    co_return Wrap(co_await task::Run(task::OnSuccess(std::move(request), task::Close(*inner.Writer)),
                                      task::OnSuccess(std::move(response), task::Close(*link.Writer))),
                   "connection ends");
  }

 private:
  std::string inbound_tag_;
  Dispatcher& dispatcher_;
};

}  // namespace

void Register() {
  RegisterConfig<Config>([](const Context& ctx, const Config& config) -> Result<std::shared_ptr<Loopback>> {
    auto* dispatcher = core::MustFromContext(ctx).GetFeature<Dispatcher>();
    if (!dispatcher) return Fail("no dispatcher is registered");
    return std::make_shared<Loopback>(config.inbound_tag(), *dispatcher);
  });
}

}  // namespace duvu::proxy::loopback

#include "duvu/app/dispatcher/dispatcher.h"

#include "duvu/app/dispatcher/config.pb.h"
#include "duvu/app/dispatcher/override.h"
#include "duvu/common/protocol/user.h"
#include "duvu/core/instance.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/features/policy/policy.h"
#include "duvu/features/routing/dispatcher.h"
#include "duvu/features/routing/router.h"
#include "duvu/features/stats/stats.h"
#include "duvu/transport/pipe/linger.h"
#include "duvu/transport/pipe/pipe.h"

namespace duvu::app::dispatcher {
namespace {

using OutboundPtr = std::shared_ptr<features::outbound::Handler>;

class CountingWriter final : public buf::Writer {
 public:
  CountingWriter(std::shared_ptr<buf::Writer> inner, std::shared_ptr<Counter> counter)
      : inner_(std::move(inner)), counter_(std::move(counter)) {}

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    counter_->Add(static_cast<int64_t>(data.Len()));
    return inner_->WriteMultiBuffer(std::move(data));
  }
  void Close() override { inner_->Close(); }
  void Interrupt() override { inner_->Interrupt(); }

 private:
  std::shared_ptr<buf::Writer> inner_;
  std::shared_ptr<Counter> counter_;
};

class DefaultDispatcher final : public features::routing::Dispatcher {
 public:
  static Result<std::shared_ptr<DefaultDispatcher>> New(const Context& ctx, const Config&) {
    auto dispatcher = std::make_shared<DefaultDispatcher>();
    dispatcher->instance_ = &core::MustFromContext(ctx);
    TRY(ctx.Instance->RequireFeatures<features::outbound::Manager, features::routing::Router,
                                      features::policy::Manager, features::stats::Manager>(
        [&self = *dispatcher](auto& outbounds, auto& router, auto& policy, auto& stats) -> Result<> {
          self.outbounds_ = &outbounds;
          self.router_ = &router;
          self.policy_ = &policy;
          self.stats_ = &stats;
          return {};
        }));
    return dispatcher;
  }

  Result<transport::Link> Dispatch(Context ctx, const net::Destination& destination) override {
    auto [inbound, outbound] = transport::pipe::NewLinkPair(transport::pipe::OptionsFromContext(ctx));
    if (const auto user = ctx.Inbound ? ctx.Inbound->User : nullptr; user && !user->Email.empty()) {
      const features::policy::Stats wanted = policy_->ForLevel(user->Level).Stats;
      if (wanted.UserUplink) Count(inbound, user->Email, "uplink");
      if (wanted.UserDownlink) Count(outbound, user->Email, "downlink");
    }
    TRY(DispatchLink(std::move(ctx), destination, std::move(outbound)));
    return std::move(inbound);
  }

  Result<> DispatchLink(Context ctx, const net::Destination& destination, transport::Link link) override {
    if (!destination.IsValid()) return Fail("invalid destination: ", destination);
    ctx.Instance = instance_;
    if (!ctx.Content) ctx.Content = std::make_shared<session::Content>();
    if (!ctx.Outbound) ctx.Outbound = std::make_shared<session::Outbound>();
    ctx.Outbound->OriginalTarget = ctx.Outbound->Target = destination;
    ctx.Outbound->RouteTarget = {};

    StopToken stop = ctx.TimeoutOnly ? nullptr : ctx.Stop;
    std::shared_ptr<buf::Reader> uplink = link.Reader;
    instance_->Tasks().Spawn(transport::pipe::WithLingeringStop(std::move(stop), std::move(uplink),
                                                                Serve(std::move(ctx), std::move(link))));
    return {};
  }

 private:
  void Count(transport::Link& link, const std::string& email, std::string_view direction) {
    const std::string name = Concat("user>>>", email, ">>>traffic>>>", direction);
    if (auto counter = features::stats::GetOrRegisterCounter(*stats_, name)) {
      link.Writer = std::make_shared<CountingWriter>(std::move(link.Writer), std::move(*counter));
    }
  }

  Task<> Serve(Context ctx, transport::Link link) {
    if (ctx.Content->SniffingRequest.Enabled) {
      co_await SniffAndOverride(ctx, link, instance_->GetFeature<features::dns::FakeDNSEngine>());
    }
    const Result<OutboundPtr> handler = co_await Choose(ctx);
    if (!handler) {
      WriteToLog(handler.error(), ctx);
      session::SubmitOutboundErrorToOriginator(ctx, handler.error());
      co_return link.Interrupt();
    }
    if (ctx.Access) {
      ctx.Access->Detour = (*handler)->Tag();
      duvu::log::Record(*ctx.Access);
    }
    co_await (*handler)->Dispatch(std::move(ctx), std::move(link));
  }

  Task<Result<OutboundPtr>> Choose(Context& ctx) {
    if (const std::string tag = session::GetForcedOutboundTag(ctx); !tag.empty()) {
      session::SetForcedOutboundTag(ctx, "");
      if (OutboundPtr handler = outbounds_->GetHandler(tag)) co_return handler;
      co_return Fail("no outbound has the forced tag: ", tag).AtError();
    }
    const auto route = co_await router_->PickRoute(features::routing::RequestFromContext(ctx));
    // A look-up that was cut short must not send the connection the default way.
    CO_TRY(co_await CheckCancelled{});
    if (!route) {
      LogInfo(ctx, "default route for ", ctx.Outbound->Target);
    } else if (OutboundPtr handler = outbounds_->GetHandler(route->OutboundTag)) {
      LogInfo(ctx, "taking detour [", route->OutboundTag, "] for [", ctx.Outbound->Target, "]");
      co_return handler;
    } else {
      LogWarning(ctx, "no outbound has the routed tag: ", route->OutboundTag);
    }
    if (OutboundPtr handler = outbounds_->GetDefaultHandler()) co_return handler;
    co_return Fail("there is no default outbound");
  }

  core::Instance* instance_ = nullptr;
  features::outbound::Manager* outbounds_ = nullptr;
  features::routing::Router* router_ = nullptr;
  features::policy::Manager* policy_ = nullptr;
  features::stats::Manager* stats_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(DefaultDispatcher::New); }

}  // namespace duvu::app::dispatcher

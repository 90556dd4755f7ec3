#include "duvu/app/router/command/command.h"

#include <functional>

#include "duvu/app/commander/service.h"
#include "duvu/app/router/command/command.pb.h"
#include "duvu/app/router/command/config.pb.h"
#include "duvu/common/grpc/status.h"
#include "duvu/common/text/concat.h"
#include "duvu/core/instance.h"
#include "duvu/features/routing/router.h"
#include "duvu/features/stats/stats.h"

namespace duvu::app::router::command {
namespace {

using features::routing::Route;

// A string of another length is no address: the caller would get the route of a request that it did not make.
Result<std::vector<net::Address>> ToIPs(const google::protobuf::RepeatedPtrField<std::string>& list,
                                        std::string_view field) {
  std::vector<net::Address> ips;
  for (const std::string& bytes : list) {
    const auto ip = net::IPAddress(AsBytes(bytes));
    if (!ip) {
      return grpc::StatusError(grpc::Code::InvalidArgument,
                               Concat("invalid IP address of ", bytes.size(), " bytes in ", field));
    }
    ips.push_back(*ip);
  }
  return ips;
}

void FromIPs(const std::vector<net::Address>& ips, google::protobuf::RepeatedPtrField<std::string>& list) {
  for (const net::Address& ip : ips) {
    if (!ip.IsIP()) continue;
    const ByteView bytes = ip.IP();
    list.Add(std::string(bytes.begin(), bytes.end()));
  }
}

Result<features::routing::Request> ToRequest(const RoutingContext& message) {
  features::routing::Request request;
  request.InboundTag = message.inboundtag();
  request.Network = static_cast<net::Network>(message.network());
  request.SourceIPs = TRY(ToIPs(message.sourceips(), "SourceIPs"));
  request.TargetIPs = TRY(ToIPs(message.targetips(), "TargetIPs"));
  request.SourcePort = static_cast<net::Port>(message.sourceport());
  request.TargetPort = static_cast<net::Port>(message.targetport());
  request.TargetDomain = message.targetdomain();
  request.Protocol = message.protocol();
  request.User = message.user();
  for (const auto& [key, value] : message.attributes()) request.Attributes.emplace(key, value);
  return request;
}

using Copy = std::function<void(const Route&, RoutingContext&)>;

// Which part of a route each selector key copies into a reply.
const std::vector<std::pair<std::string_view, Copy>>& Selectors() {
  static const std::vector<std::pair<std::string_view, Copy>> selectors = {
      {"inbound", [](const Route& r, RoutingContext& m) { m.set_inboundtag(r.InboundTag); }},
      {"network", [](const Route& r,
                     RoutingContext& m) { m.set_network(static_cast<common::net::Network>(r.Network)); }},
      {"ip_source", [](const Route& r, RoutingContext& m) { FromIPs(r.SourceIPs, *m.mutable_sourceips()); }},
      {"ip_target", [](const Route& r, RoutingContext& m) { FromIPs(r.TargetIPs, *m.mutable_targetips()); }},
      {"port_source", [](const Route& r, RoutingContext& m) { m.set_sourceport(r.SourcePort); }},
      {"port_target", [](const Route& r, RoutingContext& m) { m.set_targetport(r.TargetPort); }},
      {"domain", [](const Route& r, RoutingContext& m) { m.set_targetdomain(r.TargetDomain); }},
      {"protocol", [](const Route& r, RoutingContext& m) { m.set_protocol(r.Protocol); }},
      {"user", [](const Route& r, RoutingContext& m) { m.set_user(r.User); }},
      {"attributes",
       [](const Route& r, RoutingContext& m) {
         for (const auto& [key, value] : r.Attributes) (*m.mutable_attributes())[key] = value;
       }},
      {"outbound_group",
       [](const Route& r, RoutingContext& m) {
         for (const std::string& tag : r.OutboundGroupTags) m.add_outboundgrouptags(tag);
       }},
      {"outbound", [](const Route& r, RoutingContext& m) { m.set_outboundtag(r.OutboundTag); }},
  };
  return selectors;
}

// With no selector every field is copied; a selector takes each key that it begins, so "ip" takes both
// addresses.
RoutingContext AsMessage(const Route& route, const google::protobuf::RepeatedPtrField<std::string>& wanted) {
  RoutingContext message;
  for (const auto& [key, copy] : Selectors()) {
    const bool applies = wanted.empty() || std::ranges::any_of(wanted, [key](const std::string& selector) {
                           return key.starts_with(selector);
                         });
    if (applies) copy(route, message);
  }
  return message;
}

class RoutingService final : public commander::Service {
 public:
  static Result<std::shared_ptr<RoutingService>> New(const Context& ctx, const Config&) {
    auto service = std::make_shared<RoutingService>();
    TRY(core::MustFromContext(ctx).RequireFeatures<features::routing::Router, features::stats::Manager>(
        [&self = *service](features::routing::Router& router, features::stats::Manager&) -> Result<> {
          self.router_ = &router;
          return {};
        }));
    return service;
  }

  void Register(grpc::Server& server) override {
    const std::string prefix = "/duvu.app.router.command.RoutingService/";
    server.AddServerStream<SubscribeRoutingStatsRequest>(
        prefix + "SubscribeRoutingStats",
        [](const SubscribeRoutingStatsRequest&, grpc::ServerCall&) -> Task<Result<>> {
          co_return Fail("Routing statistics not enabled.");
        });
    server.AddUnary<TestRouteRequest, RoutingContext>(
        prefix + "TestRoute", [this](const TestRouteRequest& request) { return TestRoute(request); });
    server.AddUnary<GetBalancerInfoRequest, GetBalancerInfoResponse>(
        prefix + "GetBalancerInfo",
        [this](const GetBalancerInfoRequest& request) -> Task<Result<GetBalancerInfoResponse>> {
          co_return GetBalancerInfo(request);
        });
    server.AddUnary<OverrideBalancerTargetRequest, OverrideBalancerTargetResponse>(
        prefix + "OverrideBalancerTarget",
        [this](const OverrideBalancerTargetRequest& request) -> Task<Result<OverrideBalancerTargetResponse>> {
          co_return OverrideBalancerTarget(request);
        });
    // Clients built against the older package name reach the same calls.
    server.AddAlias("z2avo.core.app.router.command.RoutingService", "duvu.app.router.command.RoutingService");
  }

 private:
  Task<Result<RoutingContext>> TestRoute(TestRouteRequest request) {
    if (!request.has_routingcontext()) co_return Fail("Invalid routing request.");
    features::routing::Request asked = CO_TRY(ToRequest(request.routingcontext()));
    const Route route = CO_TRY(co_await router_->PickRoute(std::move(asked)));
    // Nothing is published: the service has no statistics channel.
    co_return AsMessage(route, request.fieldselectors());
  }

  Result<GetBalancerInfoResponse> GetBalancerInfo(const GetBalancerInfoRequest& request) {
    GetBalancerInfoResponse response;
    BalancerMsg& balancer = *response.mutable_balancer();
    if (auto* overrider = dynamic_cast<features::routing::BalancerOverrider*>(router_)) {
      balancer.mutable_override()->set_target(TRY(overrider->GetOverrideTarget(request.tag())));
    }
    if (auto* principle = dynamic_cast<features::routing::BalancerPrincipleTarget*>(router_)) {
      const auto tags = principle->GetPrincipleTarget(request.tag());
      if (!tags) {
        WriteToLog(Fail("unable to obtain principle target").Base(tags.error()).AtInfo());
      } else {
        // Set even when it names no target, which tells that the balancer has principle targets at all.
        PrincipleTargetInfo& principle_target = *balancer.mutable_principle_target();
        for (const std::string& tag : *tags) principle_target.add_tag(tag);
      }
    }
    return response;
  }

  Result<OverrideBalancerTargetResponse> OverrideBalancerTarget(
      const OverrideBalancerTargetRequest& request) {
    auto* overrider = dynamic_cast<features::routing::BalancerOverrider*>(router_);
    if (!overrider) return Fail("unsupported router implementation");
    TRY(overrider->SetOverrideTarget(request.balancertag(), request.target()));
    return OverrideBalancerTargetResponse();
  }

  features::routing::Router* router_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(RoutingService::New); }

}  // namespace duvu::app::router::command

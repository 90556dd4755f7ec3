#include "duvu/features/routing/dispatcher.h"

#include "duvu/common/protocol/user.h"
#include "duvu/features/dns/dns.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/features/stats/stats.h"
#include "duvu/transport/internet/tagged/tagged.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::app::dispatcher {
namespace {

constexpr std::string_view kRequest = "GET / HTTP/1.1\r\nHost: web.example.com\r\n\r\n";

// Takes a while to connect, and then reads the uplink to its end.
struct SlowOutbound final : features::outbound::Handler {
  explicit SlowOutbound(std::string tag) : tag(std::move(tag)) {}
  const std::string& Tag() const override { return tag; }

  Task<> Dispatch(Context ctx, transport::Link link) override {
    seen = *ctx.Outbound;
    if (co_await Sleep(delay)) {
      const auto data = co_await buf::ReadFrom(*link.Reader);
      outcome = data ? data->String() : data.error().String();
    } else {
      outcome = "cancelled";
    }
  }

  std::string tag;
  Duration delay = 5s;
  std::optional<session::Outbound> seen;
  std::string outcome;
};

// The pool is 198.18.0.0/16, of which only the first address has a name.
struct FakePool final : features::dns::FakeDNSEngine {
  std::string GetDomainFromFakeDNS(const net::Address& ip) override {
    return ip.String() == "198.18.0.1" ? "fake.example.com" : "";
  }
  std::vector<net::Address> GetFakeIPForDomain3(const std::string&, bool, bool) override { return {}; }
  bool IsIPInIPPool(const net::Address& ip) const override { return ip.String().starts_with("198.18."); }
};

struct DispatcherTest : testing::Test {
  DispatcherTest() {
    Must(instance->AddFeature(std::make_shared<FakePool>()));
    Must(instance->GetFeature<features::outbound::Manager>()->AddHandler(outbound));
    Must(instance->GetFeature<features::outbound::Manager>()->AddHandler(second));
  }

  transport::Link Dispatch(const Context& ctx, std::string_view ip = "192.0.2.1") {
    const auto target = net::TCPDestination(net::ParseAddress(ip), 80);
    return Must(instance->GetFeature<features::routing::Dispatcher>()->Dispatch(ctx, target));
  }

  static Context Sniffing(session::SniffingRequest request) {
    request.Enabled = true;
    return {.Content = std::make_shared<session::Content>(session::Content{.SniffingRequest = request})};
  }

  std::shared_ptr<SlowOutbound> outbound = std::make_shared<SlowOutbound>("first");
  std::shared_ptr<SlowOutbound> second = std::make_shared<SlowOutbound>("second");
  std::unique_ptr<core::Instance> instance =
      Must(test::StartInstance(R"({"stats": {}, "policy": {"levels": {"3": {"statsUserUplink": true}}}})"));
};

CO_TEST_F(DispatcherTest, OverridesTheTargetAsTheInboundAllows) {
  const std::string real = "192.0.2.1", named = "198.18.0.1", forgotten = "198.18.0.2";
  const std::string web = "web.example.com", fake = "fake.example.com";
  const struct {
    std::string ip;
    session::SniffingRequest request;
    std::string target, routed_by = "";
  } cases[] = {
      {real, {.OverrideDestinationForProtocol = {"http"}}, web},
      {real, {.OverrideDestinationForProtocol = {"tls"}}, real},
      {real, {.ExcludeForDomain = {web}, .OverrideDestinationForProtocol = {"http"}}, real},
      {real, {.ExcludeForDomain = {"example.com"}, .OverrideDestinationForProtocol = {"http"}}, web},
      {real, {.OverrideDestinationForProtocol = {"http"}, .MetadataOnly = true}, real},
      {real, {.OverrideDestinationForProtocol = {"http"}, .RouteOnly = true}, real, web},
      {real, {.OverrideDestinationForProtocol = {"fakedns+others"}}, real},
      {named, {.OverrideDestinationForProtocol = {"http", "fakedns"}, .RouteOnly = true}, fake},
      {named, {.OverrideDestinationForProtocol = {"fakedns+others"}, .MetadataOnly = true}, fake},
      {forgotten, {.OverrideDestinationForProtocol = {"fakedns"}}, forgotten},
      {forgotten, {.OverrideDestinationForProtocol = {"fakedns+others"}}, web},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    const transport::Link link = Dispatch(Sniffing(each.request), each.ip);
    // In two pieces, the first of which ends inside the name.
    EXPECT_TRUE(co_await link.Writer->Write(AsBytes(kRequest.substr(0, 28))));
    EXPECT_TRUE(co_await YieldTurn());
    EXPECT_TRUE(co_await link.Writer->Write(AsBytes(kRequest.substr(28))));
    link.Writer->Close();
    co_await test::AdvanceClock(6s);
    const session::Outbound seen = *std::exchange(outbound->seen, std::nullopt);
    EXPECT_EQ(seen.Target.Address.String(), each.target);
    EXPECT_EQ(seen.OriginalTarget.Address.String(), each.ip);
    EXPECT_EQ(seen.RouteTarget.IsValid() ? seen.RouteTarget.Address.String() : "", each.routed_by);
    EXPECT_EQ(std::exchange(outbound->outcome, ""), kRequest);
  }
}

CO_TEST_F(DispatcherTest, ASilentClientIsNotKeptWaitingBySniffing) {
  const transport::Link link = Dispatch(Sniffing({}));
  co_await test::AdvanceClock(250ms);
  EXPECT_TRUE(outbound->seen);
}

CO_TEST_F(DispatcherTest, AnOutboundOutlivesItsInboundOnlyToDeliverACompleteUplink) {
  const struct {
    bool complete, timeout_only;
    Duration delay;
    std::string outcome;
  } cases[] = {
      {true, false, 5s, "last words"},
      {false, false, 5s, "cancelled"},
      {true, false, 90s, "cancelled"},
      {true, true, 90s, "last words"},
  };
  for (const auto& each : cases) {
    outbound->delay = each.delay;
    StopSource inbound;
    const transport::Link link = Dispatch({.Stop = inbound.Token(), .TimeoutOnly = each.timeout_only});
    EXPECT_TRUE(co_await link.Writer->Write(AsBytes("last words")));
    co_await test::Settle();
    if (each.complete) link.Writer->Close();
    inbound.Stop();
    co_await test::AdvanceClock(100s);
    EXPECT_EQ(std::exchange(outbound->outcome, ""), each.outcome) << &each - cases;
  }
  EXPECT_TRUE(instance->Tasks().Empty());
}

CO_TEST_F(DispatcherTest, AForcedTagNeverEndsAtTheDefaultOutbound) {
  using transport::internet::tagged::DialTaggedOutbound;
  const auto target = net::TCPDestination(net::kLocalHostIP, 80);
  const auto lost = CO_VALUE_OF(DialTaggedOutbound(instance->BaseContext(), target, "nowhere"));
  const auto found = CO_VALUE_OF(DialTaggedOutbound(instance->BaseContext(), target, "second"));
  EXPECT_FALSE(co_await lost->ReadMultiBuffer());
  co_await test::Settle();
  EXPECT_TRUE(second->seen);
  EXPECT_FALSE(outbound->seen);
  // Its failures are the core's own.
  Must(instance->Close());
  EXPECT_EQ(test::ErrorText(DialTaggedOutbound(instance->BaseContext(), target, "second")),
            "core: the instance is closed");
}

CO_TEST_F(DispatcherTest, CountsAUsersTrafficInTheDirectionsOfTheirLevel) {
  const auto user = std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{.Email = "ann", .Level = 3});
  const auto link = Dispatch({.Inbound = std::make_shared<session::Inbound>(session::Inbound{.User = user})});
  EXPECT_TRUE(co_await link.Writer->Write(AsBytes("12345")));
  const auto& stats = *instance->GetFeature<features::stats::Manager>();
  const auto uplink = stats.GetCounter("user>>>ann>>>traffic>>>uplink");
  EXPECT_TRUE(uplink && uplink->Value() == 5);
  EXPECT_FALSE(stats.GetCounter("user>>>ann>>>traffic>>>downlink"));
}

}  // namespace
}  // namespace duvu::app::dispatcher

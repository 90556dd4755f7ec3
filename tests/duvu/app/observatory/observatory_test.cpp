#include "duvu/features/extension/observatory.h"

#include "duvu/app/observatory/config.pb.h"
#include "duvu/common/http/server.h"
#include "duvu/common/text/strings.h"
#include "duvu/features/outbound/outbound.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"
#include "tests/support/net/closed_port.h"

namespace duvu::app::observatory {
namespace {

using core::app::observatory::ObservationResult;
using core::app::observatory::OutboundStatus;
using testing::HasSubstr;

// A web server to probe, and a core whose outbounds "a-up" and "a-down" reach it or fail to. A probe of
// the path "/hang" is answered never.
struct Observatory : testing::Test {
  Observatory() {
    tasks.Spawn(http::Serve(*listener, [this](auto& request) { return Answer(request); }));
  }

  Task<http::Reply> Answer(const http::ServerRequest& request) {
    ++requests;
    if (request.url.path == "/hang") std::ignore = co_await Sleep(1h);
    co_return http::Reply::Text(404);
  }

  // With the settings of the observatory, and any further sections.
  Result<> Start(const std::string& observatory, std::string_view more = "") {
    const std::string url = Concat("http://", listener->LocalAddr().NetAddr(), "/");
    instance = TRY(test::StartInstance(Concat(R"({"outbounds": [
        {"protocol": "freedom", "tag": "a-up"}, {"protocol": "blackhole", "tag": "xa-"},
        {"protocol": "freedom", "tag": "a-down", "settings": {"redirect": ")",
                                              closed.Destination().NetAddr(), R"("}}], "observatory": {)",
                                              Replace(observatory, "$URL", url), "}", more, "}")));
    return {};
  }

  static std::string Replace(std::string text, std::string_view from, std::string_view to) {
    if (const size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  features::extension::Observatory& Feature() {
    return *instance->GetFeature<features::extension::Observatory>();
  }

  std::vector<OutboundStatus> Statuses() {
    const auto observation = Must(Feature().GetObservation());
    const auto& result = dynamic_cast<const ObservationResult&>(*observation);
    return {result.status().begin(), result.status().end()};
  }

  int requests = 0;
  test::ClosedPort closed;
  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  TaskGroup tasks;
  std::unique_ptr<core::Instance> instance;
};

CO_TEST_F(Observatory, ProbesOneAfterAnotherThroughEachOutboundWithAPauseAfterEach) {
  // A pause of no length or less means the default.
  CO_VALUE_OF(Start(R"("subjectSelector": ["a-", "a-u"], "probeURL": "$URL", "probeInterval": "-1s")"));
  CO_ASSERT(co_await test::Eventually([&] { return Statuses().size() == 1; }));
  OutboundStatus down = Statuses()[0];
  EXPECT_EQ(down.outbound_tag(), "a-down");
  EXPECT_FALSE(down.alive());
  EXPECT_EQ(down.delay(), 99999999);
  EXPECT_EQ(down.last_seen_time(), 0);
  EXPECT_GT(down.last_try_time(), 0);
  // The outbound's own report of the failed dial is at the bottom of the chain.
  for (const char* part :
       {"the outbound a-down is dead:", "GET request failed:", "with outbound handler report",
        "underlying connection error", "all retry attempts failed"}) {
    EXPECT_THAT(down.last_error_reason(), HasSubstr(part));
  }
  EXPECT_EQ(requests, 0);

  co_await test::AdvanceClock(9s);
  EXPECT_EQ(Statuses().size(), 1u);
  co_await test::AdvanceClock(1s);
  CO_ASSERT(co_await test::Eventually([&] { return Statuses().size() == 2; }));
  const OutboundStatus up = Statuses()[1];
  EXPECT_EQ(up.outbound_tag(), "a-up");
  EXPECT_TRUE(up.alive()) << up.last_error_reason();
  EXPECT_LT(up.delay(), 99999999);
  EXPECT_EQ(up.last_seen_time(), up.last_try_time());
  EXPECT_EQ(requests, 1);

  // An outbound that goes keeps its record, and the next pass probes what is left.
  CO_VALUE_OF(instance->GetFeature<features::outbound::Manager>()->RemoveHandler("a-down"));
  co_await test::AdvanceClock(10s);
  CO_ASSERT(co_await test::Eventually([&] { return requests == 2; }));
  EXPECT_EQ(Statuses()[0].last_try_time(), down.last_try_time());
  EXPECT_EQ(Statuses().size(), 2u);
}

CO_TEST_F(Observatory, ProbesAllAtOnceAndStopsEverythingWhenClosed) {
  CO_VALUE_OF(Start(R"("subjectSelector": ["a-"], "probeURL": "$URLhang", "enableConcurrency": true)"));
  // The one that can be dialled hangs; the other has failed meanwhile.
  CO_ASSERT(co_await test::Eventually([&] { return requests == 1 && Statuses().size() == 1; }));
  EXPECT_EQ(Statuses()[0].outbound_tag(), "a-down");

  CO_VALUE_OF(Feature().Close());
  co_await test::AdvanceClock(1h);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(Statuses().size(), 1u);
}

CO_TEST_F(Observatory, ASlowAnswerMarksTheOutboundDead) {
  CO_VALUE_OF(Start(R"("subjectSelector": ["a-up"], "probeURL": "$URLhang")"));
  CO_ASSERT(co_await test::Eventually([&] { return requests == 1; }));
  co_await test::AdvanceClock(5s);
  CO_ASSERT(co_await test::Eventually([&] { return Statuses().size() == 1; }));
  EXPECT_FALSE(Statuses()[0].alive());
  EXPECT_THAT(Statuses()[0].last_error_reason(), HasSubstr("deadline exceeded"));
}

CO_TEST_F(Observatory, ServesTheBalancersBesideABurstObservatory) {
  const std::string url = Concat("http://", listener->LocalAddr().NetAddr(), "/");
  CO_VALUE_OF(
      Start(R"("subjectSelector": ["a-up"], "probeURL": "$URL")",
            Concat(R"(, "burstObservatory": {"subjectSelector": ["a-up"], "pingConfig": {"destination": ")",
                   url, "\"}}")));
  CO_ASSERT(co_await test::Eventually([&] { return requests == 2; }));
  CO_ASSERT(co_await test::Eventually([&] { return Statuses().size() == 1; }));
  EXPECT_FALSE(Statuses()[0].has_health_ping());
}

CO_TEST_F(Observatory, WithoutSelectorsProbesNothing) {
  CO_VALUE_OF(Start(R"("probeURL": "$URL")"));
  co_await test::AdvanceClock(1min);
  EXPECT_TRUE(Statuses().empty());
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace duvu::app::observatory

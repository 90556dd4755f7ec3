#include <google/protobuf/text_format.h>

#include "duvu/app/observatory/burst/config.pb.h"
#include "duvu/app/observatory/burst/health_ping.h"
#include "duvu/app/observatory/config.pb.h"
#include "duvu/common/http/server.h"
#include "duvu/common/text/strings.h"
#include "duvu/features/extension/observatory.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"
#include "tests/support/net/closed_port.h"

namespace duvu::app::observatory::burst {
namespace {

using core::app::observatory::ObservationResult;
using core::app::observatory::OutboundStatus;
using core::app::observatory::burst::HealthPingConfig;

TEST(HealthPingSettings, TakeDefaultsAndALeastInterval) {
  const struct {
    std::string config;
    Duration interval;
    int sampling;
    Duration timeout, period;
  } kCases[] = {
      {"", 60s, 10, 5s, 600s},
      {"interval: 5000000000 samplingCount: -1 timeout: -1", 10s, 10, 5s, 100s},
      {"interval: -1", 10s, 10, 5s, 100s},
      {"interval: 30000000000 samplingCount: 4 timeout: 1", 30s, 4, 1ns, 120s},
      {"interval: 9223372036854775807 samplingCount: 2", Duration::max(), 2, 5s, Duration::max()},
  };
  for (const auto& [config, interval, sampling, timeout, period] : kCases) {
    HealthPingConfig record;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(config, &record));
    const HealthPingSettings settings = ApplyDefaults(record);
    EXPECT_EQ(settings.Interval, interval) << config;
    EXPECT_EQ(settings.SamplingCount, sampling) << config;
    EXPECT_EQ(settings.Timeout, timeout) << config;
    EXPECT_EQ(settings.Period(), period) << config;
    EXPECT_EQ(settings.Destination, "https://cp.cloudflare.com/generate_204");
  }
  HealthPingConfig spaced;
  spaced.set_destination(" http://a/ ");
  spaced.set_connectivity("\thttp://b/\n");
  EXPECT_EQ(ApplyDefaults(spaced).Destination, "http://a/");
  EXPECT_EQ(ApplyDefaults(spaced).Connectivity, "http://b/");
}

std::string Text(const HealthPingStats& stats) {
  return Concat(stats.All, " ", stats.Fail, " ", stats.Average, " ", stats.Deviation, " ", stats.Min, " ",
                stats.Max);
}

CO_TEST(PingRing, SumsUpTheNewestSamplesThatAreStillValid) {
  const struct {
    std::vector<Duration> samples;
    std::string stats;
  } kCases[] = {
      {{100ms, 300ms, kFailedPing}, "3 1 200ms 100ms 100ms 300ms"},
      {{150ms}, "1 0 150ms 75ms 150ms 150ms"},
      {{kFailedPing, kFailedPing}, "2 2 0s 0s 0s 0s"},
      {{1s, 100ms, 200ms, 300ms}, "3 0 200ms 81.649658ms 100ms 300ms"},
      {{}, "0 0 0s 0s 0s 0s"},
  };
  for (const auto& [samples, stats] : kCases) {
    PingRing ring(3, 1min);
    for (const Duration sample : samples) ring.Put(sample);
    EXPECT_EQ(Text(ring.Get()), stats);
  }

  PingRing ring(3, 1min);
  ring.Put(100ms);
  co_await test::AdvanceClock(30s);
  ring.Put(kFailedPing);
  co_await test::AdvanceClock(29s);
  EXPECT_EQ(Text(ring.Get()), "2 1 100ms 50ms 100ms 100ms");
  co_await test::AdvanceClock(2s);
  EXPECT_EQ(Text(ring.Get()), "1 1 0s 0s 0s 0s");
  co_await test::AdvanceClock(30s);
  EXPECT_EQ(Text(ring.Get()), "0 0 0s 0s 0s 0s");
}

// A web server to ping, reached through "a-up", and an outbound "a-down" that drops what it gets.
struct BurstObservatory : testing::Test {
  BurstObservatory() {
    tasks.Spawn(http::Serve(*listener, [this](const http::ServerRequest& request) -> Task<http::Reply> {
      methods.push_back(request.head.method);
      co_return http::Reply::Text(204);
    }));
  }

  Result<> Start(std::string_view ping) {
    instance = TRY(test::StartInstance(Concat(R"({"outbounds": [
        {"protocol": "freedom", "tag": "a-up"}, {"protocol": "blackhole", "tag": "a-down"},
        {"protocol": "freedom", "tag": "b"}],
        "burstObservatory": {"subjectSelector": ["a-"], "pingConfig": {"destination": ")",
                                              url, "\", ", ping, "}}}")));
    return {};
  }

  // Of "a-down" and "a-up", in this order, or none.
  std::optional<std::pair<OutboundStatus, OutboundStatus>> Statuses(const ObservationResult& result) {
    if (result.status_size() != 2) return std::nullopt;
    return std::pair(result.status(0), result.status(1));
  }
  std::optional<std::pair<OutboundStatus, OutboundStatus>> Statuses() {
    const auto observation = Must(instance->GetFeature<features::extension::Observatory>()->GetObservation());
    return Statuses(dynamic_cast<const ObservationResult&>(*observation));
  }
  // Whether each has at least that many samples.
  bool Sampled(int64_t count) {
    const auto statuses = Statuses();
    return statuses && statuses->first.health_ping().all() >= count &&
           statuses->second.health_ping().all() >= count;
  }

  std::vector<std::string> methods;
  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const std::string url = Concat("http://", listener->LocalAddr().NetAddr(), "/");
  TaskGroup tasks;
  std::unique_ptr<core::Instance> instance;
};

CO_TEST_F(BurstObservatory, PingsOnceAtOnceAndThenSpreadsEachPeriodsPings) {
  // Time moves faster than the pings, which must not run out of it.
  CO_VALUE_OF(Start(R"("interval": "10s", "sampling": 3, "timeout": "1h")"));
  CO_ASSERT(co_await test::Eventually([&] { return Sampled(1); }));
  EXPECT_EQ(methods.at(0), "HEAD");

  // Each keeps the newest three.
  co_await test::AdvanceClock(30s);
  CO_ASSERT(co_await test::Eventually([&] { return Sampled(3); }));
  const auto [down, up] = *Statuses();
  EXPECT_FALSE(down.alive());
  EXPECT_EQ(down.health_ping().fail(), down.health_ping().all());
  EXPECT_EQ(down.delay(), 0);
  EXPECT_TRUE(up.alive());
  EXPECT_EQ(up.health_ping().fail(), 0);
  EXPECT_EQ(up.delay(), up.health_ping().average() / 1'000'000);
  EXPECT_GT(up.health_ping().min(), 0);

  CO_VALUE_OF(instance->GetFeature<features::extension::Observatory>()->Close());
  const size_t sent = methods.size();
  co_await test::AdvanceClock(1h);
  EXPECT_EQ(methods.size(), sent);
}

CO_TEST_F(BurstObservatory, CountsFailuresOnlyWhileTheNetworkIsUp) {
  // Its own checks, with a period too long to count, stay out of the way.
  CO_VALUE_OF(Start(R"("interval": "9223372036854775807ns")"));
  const test::ClosedPort closed;
  for (const std::string& connectivity : {url, Concat("http://", closed.Destination().NetAddr(), "/")}) {
    HealthPingConfig config;
    config.set_destination(url);
    config.set_connectivity(connectivity);
    HealthPing ping(instance->BaseContext(), ApplyDefaults(config));
    co_await ping.DoCheck({"a-down", "a-up"}, 0ns, 2);
    const ObservationResult result = ping.Observe();
    if (connectivity == url) {
      const auto statuses = Statuses(result);
      CO_ASSERT(statuses);
      EXPECT_EQ(statuses->first.health_ping().fail(), 2);
      EXPECT_EQ(statuses->second.health_ping().all(), 2);
    } else {
      CO_ASSERT(result.status_size() == 1);
      EXPECT_EQ(result.status(0).outbound_tag(), "a-up");
    }
  }
}

CO_TEST(HealthPing, ForgetsOutboundsThatAreNoLongerSelected) {
  HealthPing ping({}, ApplyDefaults({}));
  ping.PutResult("a", 1ms);
  ping.PutResult("b", kFailedPing);
  ping.Cleanup({"b", "c"});
  const ObservationResult result = ping.Observe();
  CO_ASSERT(result.status_size() == 1);
  EXPECT_EQ(result.status(0).outbound_tag(), "b");
  EXPECT_FALSE(result.status(0).alive());
}

}  // namespace
}  // namespace duvu::app::observatory::burst

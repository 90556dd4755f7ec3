#include "ostrel_sdk/proxy/network_status_detector.h"

#include <set>

#include "tests/support/async_test.h"

namespace ostrel {
namespace {

using enum NetworkStatus;
using testing::ElementsAre;
using testing::IsEmpty;

struct NetworkStatusDetector : testing::Test, WatchedNetwork {
  NetworkStatusDetector() {
    tasks.Spawn(
        CheckNetworkStatusRoutine({.interval = 3600, .checkUrls = "a,,b", .checkProxyUrl = "p"}, *this, log));
  }

  int64_t DirectDownlink() const override { return direct; }
  int64_t ProxyDownlink() const override { return proxy; }
  void SetNetworkStatus(NetworkStatus status) override { changes.push_back(status); }
  Task<Result<HttpResponse>> HttpGet(std::string url, int64_t) override {
    probed.push_back(url);
    co_return HttpResponse{.statusCode = answering.contains(url) ? 204 : 503};
  }

  Task<> Ticks(int count) {
    probed.clear();
    // Real time passes too, so the ticks are long and the clock stops well after the last one.
    co_await test::AdvanceClock(count * 1h + 1min);
  }

  int64_t direct = 0;
  int64_t proxy = 0;
  std::set<std::string> answering;
  std::vector<std::string> probed;
  std::vector<NetworkStatus> changes;
  ServiceLog log{"Test"};
  TaskGroup tasks;
};

CO_TEST_F(NetworkStatusDetector, GoesOfflineInSilenceAndComesBackInSteps) {
  co_await Ticks(9);
  EXPECT_THAT(probed, ElementsAre("p", "p"));
  EXPECT_THAT(changes, IsEmpty());
  co_await Ticks(1);
  EXPECT_THAT(probed, ElementsAre("p", "a", "", "b"));
  EXPECT_THAT(changes, ElementsAre(kOffline));

  answering = {"a"};
  co_await Ticks(2);
  EXPECT_THAT(probed, ElementsAre("p", "a", "p"));
  proxy = 1;
  co_await Ticks(1);
  EXPECT_THAT(changes, ElementsAre(kOffline, kProxyOffline, kOnline));
}

CO_TEST_F(NetworkStatusDetector, AnIdleProxyThatAnswersStaysOnline) {
  answering = {"p"};
  co_await Ticks(24);
  EXPECT_THAT(probed, ElementsAre("p", "p", "p"));
  EXPECT_THAT(changes, IsEmpty());
}

CO_TEST_F(NetworkStatusDetector, DirectTrafficSparesTheCheckUrls) {
  co_await Ticks(5);
  direct = 1;
  co_await Ticks(5);
  EXPECT_THAT(probed, ElementsAre("p", "p", "p"));
  EXPECT_THAT(changes, ElementsAre(kProxyOffline));
}

}  // namespace
}  // namespace ostrel

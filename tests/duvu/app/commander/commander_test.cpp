#include "duvu/app/commander/config.pb.h"
#include "duvu/app/stats/config.pb.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/transport/internet/dialer/dialer.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::app::commander {
namespace {

using test::ErrorText;

// A service record that makes something else is refused before the core comes up.
TEST(Commander, RefusesWhatIsNotAService) {
  Must(test::NewInstance("{}"));  // registers the creators
  Config commander;
  commander.set_tag("api");
  *commander.add_service() = Must(serial::ToTypedMessage(stats::Config()));
  core::Config config;
  *config.add_app() = Must(serial::ToTypedMessage(commander));
  EXPECT_EQ(ErrorText(core::Instance::New(config)), "app/commander: not a Service.");
}

// Whatever the configuration has under the tag gives way to the server once the core runs.
TEST(Commander, TakesThePlaceOfTheOutboundOfItsTag) {
  auto instance = Must(test::StartInstance(R"({
    "api": {"tag": "api", "services": ["reflectionservice"]},
    "outbounds": [{"protocol": "freedom", "tag": "direct"}, {"protocol": "blackhole", "tag": "api"}]
  })"));
  auto* outbounds = instance->GetFeature<features::outbound::Manager>();
  ASSERT_TRUE(outbounds);
  const auto handler = outbounds->GetHandler("api");
  ASSERT_TRUE(handler);
  // The configured outbounds dial; the server's does not.
  EXPECT_FALSE(dynamic_cast<transport::internet::Dialer*>(handler.get()));
  EXPECT_TRUE(dynamic_cast<transport::internet::Dialer*>(outbounds->GetHandler("direct").get()));
  EXPECT_EQ(outbounds->GetDefaultHandler()->Tag(), "direct");
  EXPECT_TRUE(instance->Close());
}

}  // namespace
}  // namespace duvu::app::commander

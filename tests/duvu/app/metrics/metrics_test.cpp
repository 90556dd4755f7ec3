#include "duvu/app/metrics/config.pb.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/config.pb.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::app::metrics {
namespace {

// A record may come from elsewhere than the JSON loader, which refuses the empty tag by itself.
TEST(Metrics, RefusesARecordWithoutTag) {
  Must(test::NewInstance("{}"));  // registers the creators
  core::Config config;
  *config.add_app() = Must(serial::ToTypedMessage(Config()));
  EXPECT_EQ(test::ErrorText(core::Instance::New(config)), "app/metrics: metrics tag can't be empty.");
}

}  // namespace
}  // namespace duvu::app::metrics

#include "duvu/features/dns/dns.h"

#include "duvu/common/text/strings.h"
#include "duvu/core/instance.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/main/register.h"
#include "tests/support/async_test.h"

namespace duvu::app::dns {
namespace {

using features::dns::IPOption;

Task<std::string> LookUpBoth(features::dns::Client& client) {
  const auto found = co_await client.LookupIP("a.test", {.IPv4Enable = true, .IPv6Enable = true});
  co_return found ? Join(*found, " ") : test::ErrorText(found);
}

CO_TEST(DNS, ItsFamiliesCanBeChangedWhileItRuns) {
  RegisterAll();
  const core::Config config = CO_VALUE_OF(infra::conf::serial::LoadJSONConfig(
      R"({"dns":{"hosts":{"a.test":["10.0.0.1","::1"]},"queryStrategy":"UseIPv4"}})"));
  const auto instance = CO_VALUE_OF(core::Instance::New(config));
  features::dns::Client& client = *instance->GetFeature<features::dns::Client>();
  auto& options = dynamic_cast<features::dns::IPOptionSettings&>(client);

  EXPECT_EQ(options.GetIPOption(), IPOption{.IPv4Enable = true});
  EXPECT_EQ(co_await LookUpBoth(client), "10.0.0.1");
  options.SetQueryOption(false, true);
  EXPECT_EQ(co_await LookUpBoth(client), "[::1]");
  options.SetQueryOption(false, false);
  EXPECT_EQ(co_await LookUpBoth(client), "empty response");
  options.SetFakeDNSOption(true);
  EXPECT_EQ(options.GetIPOption(), IPOption{.FakeEnable = true});
}

}  // namespace
}  // namespace duvu::app::dns

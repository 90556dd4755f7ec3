#include "duvu/common/protocol/http/headers.h"

#include "duvu/common/protocol/http/host.h"
#include "tests/support/async_test.h"

namespace duvu::protocol::http {
namespace {

TEST(ParseHost, TakesTheDefaultPortAndRefusesImpossibleOnes) {
  const std::pair<std::string, std::string> accepted[] = {
      {"a.test", "tcp:a.test:80"}, {"a.test:", "tcp:a.test:80"},     {"a.test:65535", "tcp:a.test:65535"},
      {"[::1]", "tcp:[::1]:80"},   {"[::1]:8080", "tcp:[::1]:8080"},
  };
  for (const auto& [text, destination] : accepted)
    EXPECT_EQ(VALUE_OF(ParseHost(text, 80)).String(), destination);
  EXPECT_THAT(test::ErrorText(ParseHost("a.test:65616", 80)), testing::EndsWith("invalid port range: 65616"));
  for (const char* text : {"a.test:-1", "a.test:http", "2001:db8::1"})
    EXPECT_FALSE(ParseHost(text, 80)) << text;
}

TEST(ProxyHeaders, ForwardedAddressesAndHopByHopFields) {
  duvu::http::Header header{{"Connection", "x-private , close"},
                            {"X-Private", "1"},
                            {"te", "trailers"},
                            {"Proxy-Authorization", "secret"},
                            {"X-Forwarded-For", "10.0.0.1, ::1"}};
  EXPECT_EQ(Concat(ParseXForwardedFor(header)), "[10.0.0.1 [::1]]");
  RemoveHopByHopHeaders(header);
  ASSERT_EQ(std::ranges::distance(header), 1);
  EXPECT_EQ(header.begin()->key, "X-Forwarded-For");
  EXPECT_TRUE(ParseXForwardedFor({}).empty());
}

}  // namespace
}  // namespace duvu::protocol::http

/*
 * Checks how URLs are split, written back and resolved against a base. Parts are kept as they were
 * given, and escaping happens only when a request target is made.
 */
#include "duvu/common/http/url.h"

#include "tests/support/async_test.h"

namespace duvu::http {
namespace {

TEST(Url, SplitsAndEscapes) {
  const Url url = VALUE_OF(Url::Parse("HTTPS://u:p%40@[::1]:8443/a b/é%2F?x=1|2#frag"));
  EXPECT_EQ(url.host, "::1");
  EXPECT_EQ(Unescape(url.user_info), "u:p@");
  // The space and the accented letter are escaped, while %2F stays as it is: it is neither escaped
  // twice nor turned into a slash.
  EXPECT_EQ(url.RequestTarget(), "/a%20b/%C3%A9%2F?x=1|2");
  EXPECT_EQ(url.String(), "https://[::1]:8443/a b/é%2F?x=1|2");
  EXPECT_EQ(VALUE_OF(Url::Parse("https://h?q")).HostPort(), "h:443");
  EXPECT_EQ(VALUE_OF(Url::Parse("http://h?q")).RequestTarget(), "/?q");
  EXPECT_EQ(VALUE_OF(Url::ParseRequestTarget("h:1")).HostPort(), "h:1");
  // In a request target, a leading "//" belongs to the path and doesn't name a host, and "://" in
  // the query is no scheme.
  EXPECT_EQ(VALUE_OF(Url::ParseRequestTarget("//a/b?u=x://y")).path, "//a/b");
  // Broken escapes are left as they stand.
  EXPECT_EQ(Unescape("%4%zz%"), "%4%zz%");
  for (const auto text : {"://h", "http://h:x", "http://h:65536", "http://[::1", "http://[::1]x",
                          "http://a b", "http://h/\r\nX: y"}) {
    EXPECT_FALSE(Url::Parse(text)) << text;
  }
}

TEST(Url, ResolvesTheExamplesOfRfc3986) {
  // Relative paths replace the last segment, "d;p", and a ".." too many stops at the root.
  const Url base = VALUE_OF(Url::Parse("http://a/b/c/d;p?q"));
  const std::pair<const char*, const char*> cases[] = {
      {"g", "http://a/b/c/g"},      {"/g", "http://a/g"},         {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"}, {"", "http://a/b/c/d;p?q"},   {"..", "http://a/b/"},
      {"../../../g", "http://a/g"}, {"./g/.", "http://a/b/c/g/"}, {"https://x/y", "https://x/y"}};
  for (const auto& [reference, expected] : cases)
    EXPECT_EQ(VALUE_OF(base.Resolve(reference)).String(), expected);
}

}  // namespace
}  // namespace duvu::http

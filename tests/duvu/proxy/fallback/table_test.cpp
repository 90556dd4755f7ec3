#include "duvu/proxy/fallback/table.h"

#include "tests/support/async_test.h"

namespace duvu::proxy::fallback {
namespace {

Fallback Entry(std::string name, std::string alpn, std::string path, std::string dest) {
  return {.Name = name, .Alpn = alpn, .Path = path, .Dest = dest};
}

std::string Choice(const Table& table, std::string_view name, std::string_view alpn, std::string_view first) {
  const auto found = table.Find(name, alpn, AsBytes(first));
  return found ? (*found)->Dest : found.error().String();
}

std::string Get(std::string_view path) { return Concat("GET ", path, " HTTP/1.1\r\nHost: x\r\n"); }

TEST(FallbackTable, EntriesInheritFromTheDefaults) {
  const Table table({Entry("", "", "", "replaced"), Entry("", "", "", "default"), Entry("", "h2", "", "h2"),
                     Entry("", "h2", "/y", "h2 y"), Entry("", "", "/z", "z"), Entry("app", "", "/x", "app x"),
                     Entry("apps", "", "", "apps"), Entry("Caps", "", "", "never")});
  const std::array<std::string_view, 4> cases[] = {
      {"", "", "/", "default"},         {"other", "H2", "/", "h2"},       {"app", "h2", "/x", "app x"},
      {"app", "h2", "/y", "h2 y"},      {"app", "h2", "/z", "z"},         {"app", "h2", "/", "h2"},
      {"app", "spdy", "/y", "default"}, {"my.APPS.org", "", "/", "apps"}, {"apps", "h2", "/", "apps"},
      {"Caps", "", "/", "default"},
  };
  for (const auto& [name, alpn, path, dest] : cases)
    EXPECT_EQ(Choice(table, name, alpn, Get(path)), dest) << name << " " << alpn << " " << path;
}

TEST(FallbackTable, FindsThePathOfARequestLineOnly) {
  const std::string longest = "/" + std::string(58, 'a');
  const Table table({Entry("", "", "", "none"), Entry("", "", "/a", "a"), Entry("", "", longest, "longest"),
                     Entry("", "", longest + "a", "too long")});
  const std::pair<std::string, std::string> cases[] = {
      {Get("/a?x=1"), "a"},
      {"OPTIONS /a HTTP/1.1", "a"},
      {"PROPFIND /a HTTP/1.1", "none"},
      {"PRI * /a HTTP/2.0\r\n", "none"},
      {"GET /a\r\n            ", "none"},
      {"GET /a HTTP/1.1\r\n", "none"},
      {Get(longest), "longest"},
      {Get(longest + "a"), "none"},
  };
  for (const auto& [first, dest] : cases) EXPECT_EQ(Choice(table, "", "", first), dest) << first;
}

TEST(FallbackTable, SaysWhichDefaultIsMissing) {
  const Table table({Entry("app", "h2", "/x", "x")});
  EXPECT_THAT(Choice(table, "", "h2", Get("/x")), testing::HasSubstr("default \"name\" config"));
  EXPECT_THAT(Choice(table, "app", "", Get("/x")), testing::HasSubstr("default \"alpn\" config"));
  EXPECT_THAT(Choice(table, "app", "h2", Get("/")), testing::HasSubstr("default \"path\" config"));
}

}  // namespace
}  // namespace duvu::proxy::fallback

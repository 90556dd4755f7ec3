#include "duvu/proxy/freedom/fragment_writer.h"

#include "duvu/common/text/strings.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::proxy::freedom {
namespace {

using namespace std::string_literals;

std::string Record(size_t length, std::string body) {
  return "\x16\x03\x01\x00"s + static_cast<char>(length) + body;
}

CO_TEST(FragmentWriter, CutsTheWritesThatItsModeSelects) {
  struct Case {
    uint64_t from, to;
    std::vector<std::string> given, sent;
  };
  const Case kCases[] = {
      {0, 0, {"abc", "de"}, {"ab", "c", "de"}},
      {2, 3, {"abc", "def", "ghi", "jkl"}, {"abc", "de", "f", "gh", "i", "jkl"}},
      {0, 1, {Record(3, "abc+"), Record(3, "def")}, {Record(2, "ab"), Record(1, "c"), "+", Record(3, "def")}},
      {0, 1, {Record(9, "abc"), "defghi"}, {Record(2, "ab"), Record(1, "c"), Record(6, ""), "defghi"}},
      {0, 1, {Record(0, "+")}, {Record(0, ""), "+"}},
      {0, 1, {"GET / HTTP", Record(3, "abc")}, {"GET / HTTP", Record(3, "abc")}},
  };
  for (const Case& c : kCases) {
    Fragment fragment;
    fragment.set_packets_from(c.from);
    fragment.set_packets_to(c.to);
    EXPECT_FALSE(CheckFragment(fragment));
    // The upper bound is exclusive, so every piece has two bytes.
    fragment.set_length_min(2);
    fragment.set_length_max(3);
    test::RecordingWriter out;
    FragmentWriter writer(fragment, out);
    for (const std::string& write : c.given) CO_VALUE_OF(co_await writer.Write(AsBytes(write)));
    EXPECT_EQ(out.writes, c.sent);
  }
}

}  // namespace
}  // namespace duvu::proxy::freedom

#include "ostrel_sdk/proxy/scripts/node_picker.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

std::string PickedIds(int64_t count) {
  const NodePicker picker = MakeNodePicker("", {}).value();
  const auto picked = picker({{.id = "a"}, {.id = "b"}, {.id = "c"}, {.id = "d"}}, count, {});
  std::string ids;
  for (const ProxyServerNode& node : picked.value()) ids += node.id;
  return ids;
}

TEST(BuiltInPicker, ShufflesTheFirstNodes) {
  std::set<std::string> orders;
  for (int i = 0; i < 300; ++i) orders.insert(PickedIds(3));
  EXPECT_EQ(orders, (std::set<std::string>{"abc", "acb", "bac", "bca", "cab", "cba"}));
  for (const int64_t count : {0, -1, 4, 99}) {
    EXPECT_TRUE(std::ranges::is_permutation(PickedIds(count), std::string_view("abcd"))) << count;
  }
}

}  // namespace
}  // namespace ostrel

#include <random>

#include "duvu/common/strmatcher/hybrid_group.h"
#include "duvu/common/strmatcher/matcher_group.h"
#include "tests/support/async_test.h"

namespace duvu::strmatcher {
namespace {

using testing::ElementsAre;

TEST(MatcherGroup, GivesFullThenLongestDomainThenTheRest) {
  MatcherGroup group;
  const std::pair<Type, const char*> kPatterns[] = {{Type::Regex, "^a"},   {Type::Domain, "c"},
                                                    {Type::Substr, ".b"},  {Type::Domain, "b.c"},
                                                    {Type::Full, "a.b.c"}, {Type::Domain, "c"}};
  for (const auto& [type, pattern] : kPatterns) group.Add(VALUE_OF(Matcher::New(type, pattern)));
  EXPECT_THAT(group.Match("a.b.c"), ElementsAre(5, 4, 2, 6, 1, 3));
  EXPECT_THAT(group.Match("xb.c"), ElementsAre(2, 6));
  EXPECT_THAT(group.Match("b.c.d"), ElementsAre());
  EXPECT_FALSE(Matcher::New(Type::Regex, "("));
}

// A tiny alphabet makes patterns overlap in every way. It has a byte beyond ASCII and one that no name has.
TEST(MphMatcherGroup, AgreesWithItsPatternsTriedOneByOne) {
  std::mt19937 random(1);
  const auto text = [&](size_t longest) {
    std::string made(1 + random() % longest, ' ');
    for (char& byte : made) byte = "ab./\xe9"[random() % 5];
    return made;
  };
  for (int round = 0; round < 200; ++round) {
    MphMatcherGroup hybrid;
    std::vector<Matcher> each;
    for (int i = 0; i < round % 20; ++i) {
      each.push_back(VALUE_OF(Matcher::New(static_cast<Type>(random() % 3), text(5))));
      VALUE_OF(hybrid.AddPattern(each.back().Pattern(), each.back().Kind()));
    }
    hybrid.Build();
    for (int i = 0; i < 50; ++i) {
      const std::string domain = text(7);
      ASSERT_EQ(hybrid.Match(domain),
                std::ranges::any_of(each, [&](auto& one) { return one.Match(domain); }));
    }
  }
}

TEST(MphMatcherGroup, FoldsTheCaseOfItsPatterns) {
  MphMatcherGroup group;
  VALUE_OF(group.AddPattern("KEY", Type::Substr));
  VALUE_OF(group.AddPattern("B.C", Type::Domain));
  group.Build();
  EXPECT_TRUE(group.Match("monkeys") && group.Match("a.b.c"));
  EXPECT_FALSE(group.Match("empty___"));
}

// Its table holds no stand-in key that a name could hit.
TEST(MphMatcherGroup, WithoutFullOrDomainPatternsMatchesOnlyByTheOthers) {
  MphMatcherGroup empty, others;
  VALUE_OF(others.AddPattern("zz", Type::Substr));
  VALUE_OF(others.AddPattern("^q", Type::Regex));
  empty.Build();
  others.Build();
  for (const std::string_view name : {"empty___", "empty", "", "___", "a"}) {
    EXPECT_FALSE(empty.Match(name)) << name;
    EXPECT_FALSE(others.Match(name)) << name;
  }
  EXPECT_TRUE(others.Match("azz") && others.Match("qa"));
}

}  // namespace
}  // namespace duvu::strmatcher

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
    // Some lists are long enough that probes run on past their block and round the end of the table. Those
    // hold no substrings, which would match nearly everything, and are also asked for their own patterns.
    const bool long_list = round % 50 == 49;
    for (int i = 0; i < (long_list ? 3000 : round % 20); ++i) {
      const auto type =
          long_list ? (random() % 2 ? Type::Full : Type::Domain) : static_cast<Type>(random() % 3);
      each.push_back(VALUE_OF(Matcher::New(type, text(long_list ? 9 : 5))));
      VALUE_OF(hybrid.AddPattern(each.back().Pattern(), each.back().Kind()));
    }
    hybrid.Build();
    std::vector<std::string> domains;
    for (int i = 0; i < 50; ++i) domains.push_back(text(7));
    for (size_t i = 0; long_list && i < 300; ++i) {
      domains.push_back(each[i].Pattern());
      domains.push_back("a." + each[i].Pattern());
    }
    for (const std::string& domain : domains) {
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

TEST(MphMatcherGroup, KeepsPatternsOfAnyLength) {
  MphMatcherGroup group;
  const std::string kLongs[] = {std::string(253, 'a'), std::string(254, 'b'), std::string(255, 'c'),
                                std::string(300, 'd')};
  for (const std::string& text : kLongs) {
    VALUE_OF(group.AddPattern(text, Type::Full));
    VALUE_OF(group.AddPattern("x." + text, Type::Domain));
  }
  group.Build();
  for (const std::string& text : kLongs) {
    EXPECT_TRUE(group.Match(text) && group.Match("x." + text) && group.Match("y.x." + text)) << text.size();
    EXPECT_FALSE(group.Match("y." + text) || group.Match(text + "e") || group.Match(text.substr(1)))
        << text.size();
  }
}

}  // namespace
}  // namespace duvu::strmatcher

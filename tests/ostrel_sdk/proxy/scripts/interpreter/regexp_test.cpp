/*
 * Checks regular expressions at two levels: as scripts use them, through printed results, and
 * directly on the cache of compiled expressions, through its byte count.
 */
#include "ostrel_sdk/proxy/scripts/evaluator/regexp_cache.h"
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

TEST(Regexp, MatchesFindsReplacesAndSplits) {
  // A name after "$" runs as far as it can, so "$1x" asks for a group called 1x and gives nothing,
  // while "${host}" ends at the brace. An empty match right after another match is skipped, so
  // "baaac" becomes "xbxcx". \b knows only ASCII letters, so there is no boundary between é and
  // "!", though (?i) does fold É.
  ExpectOutputs({
      {R"(re := regexp.MustCompile(`(?P<host>[a-z]+)\.(\w+)`)
          fmt.Printf("%q %q %v %d %v", re.FindStringSubmatch("to node1.example.org now"), re.SubexpNames(), re.NumSubexp(),
            re.SubexpIndex("host"), re.FindStringSubmatchIndex("x a.b"))
          fmt.Printf("%q %q %q %v %v", re.ReplaceAllString("a.b c.d", "${host}-$2$$"), re.ReplaceAllString("a.b", "$1x$9"),
            re.FindAllString("a.b c.d e.f", 2), re.FindAllStringIndex("a.b c.d", -1), re.FindString("none") == ""))",
       R"(["example.org" "example" "org"] ["" "host" ""] 2 1 [2 5 2 3 4 5]|"a-b$ c-d$" "" ["a.b" "c.d"] [[0 3] [4 7]] true)"},
      {R"(fmt.Printf("%q %q %q %q %q", regexp.MustCompile("a*").Split("abaabaccadaaae", 5), regexp.MustCompile(`\s*,\s*`).Split("a , b,c", -1),
            regexp.MustCompile("a*").ReplaceAllString("baaac", "x"), regexp.MustCompile("").FindAllString("aé", -1),
            regexp.MustCompile(`(a)|b`).FindAllStringSubmatch("ab", -1)))",
       R"(["" "b" "b" "c" "cadaaae"] ["a" "b" "c"] "xbxcx" ["" "" ""] [["a" "a"] ["b" ""]])"},
      {R"(ok, err := regexp.MatchString(`^\d{3}-\d+$`, "123-4"); _, bad := regexp.Compile(`a(b`); _, bad2 := regexp.Compile(`x**`)
          longest := regexp.MustCompile(`a(|b)`); longest.Longest()
          println(ok, err, bad, bad2, regexp.QuoteMeta("1+1=2?"), longest.FindString("ab"), regexp.MustCompile(`a(|b)`).FindString("ab"))
          _, perlOnly := regexp.CompilePOSIX(`\d`); println(regexp.MustCompilePOSIX(`a|ab`).FindString("ab"), perlOnly)
          println(regexp.MustCompile(`(?i)^CAFÉ\b`).MatchString("café!"), regexp.MustCompile(`(?i)^CAFÉ!$`).MatchString("café!"),
            regexp.MustCompile(`^b`).FindAllString("bb", -1))
          func() { defer func() { println(recover()) }(); regexp.MustCompile("[z-a]") }())",
       "true <nil> error parsing regexp: missing closing ): `a(b` "
       "error parsing regexp: invalid nested repetition operator: `**` 1\\+1=2\\? ab a|ab error parsing "
       "regexp: invalid escape sequence: `\\d`|false true [b]|"
       "regexp: Compile(`[z-a]`): error parsing regexp: invalid character class range: `z-a`"},
      {R"(re := regexp.MustCompile(`(\w)(\d)?`); b := []byte("a1 b")
          fmt.Printf("%v %v %q %v %v %s %s", re.FindIndex(b), re.FindSubmatchIndex(b), re.FindAllSubmatch(b, -1), re.FindAllIndex(b, -1),
            re.FindAllSubmatchIndex(b, 1), re.ReplaceAllFunc(b, bytes.ToUpper), re.ReplaceAllLiteral(b, []byte("$1"))))",
       R"([0 2] [0 2 0 1 1 2] [["a1" "a" "1"] ["b" "b" ""]] [[0 2] [3 4]] [[0 2 0 1 1 2]] A1 B $1 $1)"},
  });
}

// Each expression is kept with the memory budget that it was compiled with, and the cache drops the least
// recently used while the sum is over its bound.
TEST(Regexp, TheCacheKeepsWithinItsBound) {
  const std::string large = R"((?:\pL\pN){60})";  // Takes more than the small budget.
  RegexpCache cache;
  std::string error;
  // A null result means that the expression did not compile, and the reason is then in error.
  ASSERT_NE(cache.Find(large, 0, error), nullptr) << error;
  // One entry is charged 8 MiB, its budget and not its measured size.
  EXPECT_EQ(cache.Bytes(), size_t{8} << 20);
  // The second round asks for the same 40 expressions, so it meets both kept and dropped ones.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) {
      // Ten of the 40 are large; at 8 MiB each they would add up to 80 MiB if none were dropped.
      const std::string expression = i % 4 == 0 ? fmt::format("{}|{}", large, i) : fmt::format("x{}y", i);
      ASSERT_NE(cache.Find(expression, i % 2, error), nullptr) << error;
      // The bound must hold after each call, so room is made before Find returns.
      EXPECT_LE(cache.Bytes(), RegexpCache::kMaxBytes);
    }
  }
  // The cache gives the bare reason; scripts see it after "error parsing regexp: ".
  EXPECT_EQ(cache.Find("(", 0, error), nullptr);
  EXPECT_EQ(error, "missing closing ): `(`");
}

}  // namespace
}  // namespace ostrel::scripts

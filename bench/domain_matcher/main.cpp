// Times the routing's domain matcher against lists of growing length, so that scripts/bench can tell whether
// a look-up costs the same with a thousand patterns as with half a million. Prints one line per list: its
// length, then the nanoseconds that one match takes when the same thousand names come again and again, as
// they do in use, and when each name is new, so that nearly every look-up misses the processor's caches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "duvu/common/strmatcher/hybrid_group.h"

namespace duvu::strmatcher {
namespace {

constexpr size_t kQueries = 1 << 16;
constexpr size_t kRecurring = 1 << 10;
constexpr size_t kRounds = 40;
// The best of several tries, because other work on the machine only ever slows a try down.
constexpr int kTries = 3;

class Names {
 public:
  std::string Label(size_t shortest, size_t longest) {
    std::string label(shortest + random_() % (longest - shortest + 1), ' ');
    for (char& letter : label) letter = "abcdefghijklmnopqrstuvwxyz0123456789"[random_() % 36];
    return label;
  }
  // Listed names end in two or three letters, and unlisted ones in four, so that no miss matches by chance.
  std::string Domain(bool listed) { return Label(4, 12) + "." + (listed ? Label(2, 3) : Label(4, 4)); }
  size_t Below(size_t count) { return random_() % count; }

 private:
  std::mt19937_64 random_{7};
};

struct List {
  MphMatcherGroup group;
  // Half of the queries end in a listed pattern: a full name itself, or some name below a domain.
  std::vector<std::string> queries;
};

List Make(size_t count) {
  Names names;
  List list;
  std::vector<std::string> full, domains;
  for (size_t i = 0; i < count; ++i) {
    auto& kind = i % 2 ? domains : full;
    kind.push_back(names.Domain(true));
    if (!list.group.AddPattern(kind.back(), i % 2 ? Type::Domain : Type::Full)) std::abort();
  }
  list.group.Build();
  for (size_t i = 0; i < kQueries; ++i) {
    switch (i % 4) {
      case 0:
        list.queries.push_back(full[names.Below(full.size())]);
        break;
      case 1:
        list.queries.push_back(names.Label(3, 8) + "." + domains[names.Below(domains.size())]);
        break;
      case 2:
        list.queries.push_back("www." + names.Domain(false));
        break;
      default:
        list.queries.push_back(names.Label(3, 8) + "." + names.Domain(false));
        break;
    }
  }
  return list;
}

// Makes as many look-ups either way, from the first `distinct` queries.
double NanosecondsPerTry(const List& list, size_t distinct) {
  size_t matched = 0;
  const size_t total = kRounds * kQueries;
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < total; ++i) matched += list.group.Match(list.queries[i % distinct]);
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  if (matched != total / 2) {
    std::fprintf(stderr, "%zu of %zu queries matched, not half\n", matched, total);
    std::exit(1);
  }
  return spent.count() / static_cast<double>(total);
}

double NanosecondsPerMatch(const List& list, size_t distinct) {
  double best = NanosecondsPerTry(list, distinct);
  for (int i = 1; i < kTries; ++i) best = std::min(best, NanosecondsPerTry(list, distinct));
  return best;
}

// The arguments are the lengths of the lists.
int Main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const size_t count = std::strtoull(argv[i], nullptr, 10);
    const auto list = Make(count);
    std::printf("%zu %.1f %.1f\n", count, NanosecondsPerMatch(list, kRecurring),
                NanosecondsPerMatch(list, kQueries));
  }
  return 0;
}

}  // namespace
}  // namespace duvu::strmatcher

int main(int argc, char** argv) { return duvu::strmatcher::Main(argc, argv); }

// Compiled regular expressions of one script, kept by their text. RE2 keeps each one's program and match
// caches within the memory budget that it was compiled with, and the cache keeps the sum of those budgets
// within its own bound, so that a script cannot hold more of the engine's memory than that by regexps.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace ostrel::scripts {

class RegexpCache {
 public:
  static constexpr size_t kMaxBytes = 16 << 20;

  RegexpCache();
  ~RegexpCache();

  // Null with `error` set when the expression does not compile.
  // Modes: 0 Perl's syntax leftmost-first, 1 leftmost-longest, 2 egrep's syntax leftmost-longest.
  // The result lasts until the next call.
  const re2::RE2* Find(std::string_view expression, int64_t mode, std::string& error);
  // The sum of the budgets of what is kept.
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry;
  std::list<Entry> entries_;
  size_t bytes_ = 0;
};

}  // namespace ostrel::scripts

// Regular expressions for the regexp package, over RE2, which takes the same syntax and matches in time
// linear in the text. Compiled expressions are kept by their text, a few at a time, for the script's life.
#include <algorithm>

#include <fmt/core.h>
#include <re2/re2.h>

#include "ostrel_sdk/proxy/scripts/evaluator/native_groups.h"
#include "ostrel_sdk/proxy/scripts/evaluator/regexp_cache.h"

namespace ostrel::scripts {

namespace {

constexpr size_t kMaxExpression = 64 << 10;
// Most expressions fit the small budget; a large one gets the large, which holds fewer of them in the cache.
constexpr int64_t kSmallMemory = 1 << 20;
constexpr int64_t kLargeMemory = 8 << 20;
static_assert(kLargeMemory <= RegexpCache::kMaxBytes);

// In the words of the standard package.
std::string_view Describe(RE2::ErrorCode code) {
  switch (code) {
    case RE2::ErrorBadEscape:
      return "invalid escape sequence";
    case RE2::ErrorBadCharClass:
      return "invalid character class";
    case RE2::ErrorBadCharRange:
      return "invalid character class range";
    case RE2::ErrorMissingBracket:
      return "missing closing ]";
    case RE2::ErrorMissingParen:
      return "missing closing )";
    case RE2::ErrorUnexpectedParen:
      return "unexpected )";
    case RE2::ErrorTrailingBackslash:
      return "trailing backslash at end of expression";
    case RE2::ErrorRepeatArgument:
      return "missing argument to repetition operator";
    case RE2::ErrorRepeatSize:
      return "invalid repeat count";
    case RE2::ErrorRepeatOp:
      return "invalid nested repetition operator";
    case RE2::ErrorBadPerlOp:
      return "invalid or unsupported Perl syntax";
    case RE2::ErrorBadUTF8:
      return "invalid UTF-8";
    case RE2::ErrorBadNamedCapture:
      return "invalid named capture";
    case RE2::ErrorPatternTooLarge:
      return "expression too large";
    default:
      return "invalid expression";
  }
}

std::unique_ptr<RE2> CompileWithin(std::string_view expression, int64_t mode, int64_t memory) {
  RE2::Options options(RE2::Quiet);
  options.set_longest_match(mode != 0);
  // Anchors keep to the ends of the text, as they always do in Perl's syntax.
  options.set_posix_syntax(mode == 2);
  options.set_one_line(true);
  options.set_max_mem(memory);
  return std::make_unique<RE2>(expression, options);
}

}  // namespace

struct RegexpCache::Entry {
  std::unique_ptr<RE2> compiled;
  int64_t mode;
};

RegexpCache::RegexpCache() = default;
RegexpCache::~RegexpCache() = default;

const RE2* RegexpCache::Find(std::string_view expression, int64_t mode, std::string& error) {
  if (expression.size() > kMaxExpression) {
    error = "expression too large";
    return nullptr;
  }
  const auto found = std::ranges::find_if(entries_, [&](const Entry& entry) {
    return entry.mode == mode && entry.compiled->pattern() == expression;
  });
  if (found != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, found);
  } else {
    std::unique_ptr<RE2> compiled = CompileWithin(expression, mode, kSmallMemory);
    if (compiled->error_code() == RE2::ErrorPatternTooLarge) {
      compiled = CompileWithin(expression, mode, kLargeMemory);
    }
    bytes_ += compiled->options().max_mem();
    entries_.push_front({std::move(compiled), mode});
    while (bytes_ > kMaxBytes) {
      bytes_ -= entries_.back().compiled->options().max_mem();
      entries_.pop_back();
    }
  }
  const RE2& compiled = *entries_.front().compiled;
  if (compiled.ok()) return &compiled;
  error = fmt::format("{}: `{}`", Describe(compiled.error_code()), compiled.error_arg());
  return nullptr;
}

namespace {

using Outcome = std::optional<Value>;

const RE2* Compiled(NativeContext& context, Value expression, Value mode, std::string& error) {
  if (!context.regexps) context.regexps = std::make_shared<RegexpCache>();
  return context.regexps->Find(expression.AsText(), mode.n, error);
}

// (expression, mode) -> the error, then the names of the groups, the whole match first.
Outcome RegexpCompile(NativeContext& context, Slots in) {
  std::string error;
  const RE2* compiled = Compiled(context, in[0], in[1], error);
  std::vector<std::string> out{error};
  if (compiled) {
    out.resize(2 + compiled->NumberOfCapturingGroups());
    for (const auto& [name, index] : compiled->NamedCapturingGroups()) out.at(1 + index) = name;
  }
  return TextSlice(out, context.heap);
}

// (expression, mode, text, start) -> the bounds of the first match at or after start and of its groups,
// -1 for a group that took no part; nil if there is none.
Outcome RegexpMatch(NativeContext& context, Slots in) {
  std::string error;
  const RE2* compiled = Compiled(context, in[0], in[1], error);
  // RE2 marks a group that took no part by a null pointer, so even empty text needs a place.
  static constexpr char kEmpty[] = "";
  const std::string_view text = in[2].length ? in[2].AsText() : std::string_view(kEmpty, 0);
  const int64_t start = in[3].n;
  if (!compiled || start < 0 || start > std::ssize(text)) throw RuntimeError{"regexp: bad match"};
  std::vector<re2::StringPiece> groups(1 + compiled->NumberOfCapturingGroups());
  if (!compiled->Match(text, start, text.size(), RE2::UNANCHORED, groups.data(), std::ssize(groups))) {
    return Value{};
  }
  std::vector<int64_t> bounds;
  for (const re2::StringPiece& group : groups) {
    const bool took_part = group.data() != nullptr;
    bounds.push_back(took_part ? group.data() - text.data() : -1);
    bounds.push_back(took_part ? group.data() + group.size() - text.data() : -1);
  }
  return IntSlice(bounds, context.heap);
}

constexpr std::pair<const std::string_view, Native> kRegexp[] = {{"RegexpCompile", RegexpCompile},
                                                                 {"RegexpMatch", RegexpMatch}};

}  // namespace

NativeGroup RegexpNatives() { return kRegexp; }

}  // namespace ostrel::scripts

// How failures travel. What input can cause is an Error inside a Result; a caller's broken contract ends the
// process, in every build.
#pragma once

#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "duvu/common/text/concat.h"

namespace duvu {

// A smaller number is more severe.
enum class Severity { Unknown, Error, Warning, Info, Debug };
std::string ToString(Severity severity);

struct MessageStart;
namespace detail {
class MessageValues;
}  // namespace detail

// A cheap handle to an immutable chain of messages. Two errors are equal only when they are the same one, so
// a constant serves as a sentinel. An Error converts to any Result: `return Fail("why");`.
class [[nodiscard]] Error {
 public:
  // The path is the part of `file`'s folder below the core's root; files elsewhere give none.
  explicit Error(std::string message, std::string_view file = {});
  explicit Error(std::error_code code);

  // Each gives a changed copy.
  Error Base(Error cause) const;
  Error AtError() const { return At(Severity::Error); }
  Error AtWarning() const { return At(Severity::Warning); }
  Error AtInfo() const { return At(Severity::Info); }
  Error AtDebug() const { return At(Severity::Debug); }
  Error WithPath(std::string path) const;

  // A wrapper that reads the same but answers Code() with `mark`.
  Error Marked(std::error_code mark) const;

  // "path: message > cause".
  std::string String() const;
  std::error_code Code() const;
  const Error* Unwrap() const;
  // The innermost cause, or this error.
  const Error& Cause() const;
  // Whether the sentinel is this error or one of its causes.
  bool Is(const Error& sentinel) const;
  // The most severe link of the chain.
  Severity GetSeverity() const;

  bool operator==(const Error&) const = default;

  template <class T>
  operator std::expected<T, Error>() const {
    return std::expected<T, Error>(std::unexpect, *this);
  }

 private:
  struct Node;
  explicit Error(Node node);
  Error(const MessageStart& start, std::shared_ptr<const detail::MessageValues> values);
  template <class... Values>
  friend Error Fail(MessageStart start, const Values&... values);
  Error At(Severity severity) const;
  friend bool AllEqual(const Error&, const Error&);
  friend std::expected<void, Error> Combine(std::span<const std::expected<void, Error>>);

  std::shared_ptr<const Node> node_;
};

template <class T = void>
using Result = std::expected<T, Error>;

// The first text of a message, which also notes the file that it was written in.
struct MessageStart {
  template <std::convertible_to<std::string_view> Text>
  MessageStart(const Text& text, const char* file = __builtin_FILE())
      : text(text), file(file), lasting(std::is_array_v<Text>) {}
  std::string_view text;
  const char* file;
  // A character array is taken for a literal. Any other text may go, and the error copies it.
  bool lasting;
};

namespace detail {

// The values of a message, kept until its text is wanted: most errors are dropped or filtered out unread.
class MessageValues {
 public:
  virtual ~MessageValues() = default;
  virtual void AppendTo(std::string& out) const = 0;
};

template <class T>
inline constexpr bool kIsSpan = false;
template <class T, size_t N>
inline constexpr bool kIsSpan<std::span<T, N>> = true;

// Whether a copy of the value holds all that its text comes from, rather than pointing to what may go. A type
// with a reference inside cannot be assigned, and one with a pointer or a span inside must not be passed. A
// text other than a string only points to its characters, also inside a list.
template <class T>
consteval bool Lasts() {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
    return true;
  } else if constexpr (std::is_pointer_v<T> || kIsSpan<T> ||
                       std::is_convertible_v<const T&, std::string_view> ||
                       !std::is_copy_constructible_v<T> || !std::is_copy_assignable_v<T>) {
    return false;
  } else if constexpr (requires(const T& list) { *list.begin(); }) {
    return Lasts<std::remove_cvref_t<decltype(*std::declval<const T&>().begin())>>();
  } else {
    return true;
  }
}

// Texts are copied, lasting values too, and the text of any other value is made at once.
template <class T>
auto Keep(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::string>) {
    return std::string(std::string_view(value));
  } else if constexpr (Lasts<T>()) {
    return value;
  } else {
    return Concat(value);
  }
}

template <class... Kept>
class MessageValuesOf final : public MessageValues {
 public:
  explicit MessageValuesOf(Kept... values) : values_(std::move(values)...) {}
  void AppendTo(std::string& out) const override {
    std::apply([&](const auto&... value) { (AppendText(out, value), ...); }, values_);
  }

 private:
  std::tuple<Kept...> values_;
};

}  // namespace detail

// A new error of severity Info, stamped with the caller's path: Fail("invalid port: ", port). Its text is
// made when it is printed.
template <class... Values>
Error Fail(MessageStart start, const Values&... values) {
  if constexpr (sizeof...(Values) == 0) {
    return Error(start, nullptr);
  } else {
    using Kept = detail::MessageValuesOf<decltype(detail::Keep(values))...>;
    return Error(start, std::make_shared<const Kept>(detail::Keep(values)...));
  }
}

// Passes a success through and makes a failure the cause of a new error: Wrap(Parse(text), "bad rule ", n).
template <class T, class... Values>
[[nodiscard]] Result<T> Wrap(Result<T> result, MessageStart start, const Values&... values) {
  if (!result) return Fail(start, values...).Base(result.error());
  return result;
}

// Success when all are; otherwise one error that lists the failures.
[[nodiscard]] Result<> Combine(std::span<const Result<>> results);
// Whether `actual` is `expected`, or a combination of nothing else.
bool AllEqual(const Error& expected, const Error& actual);

// The value of a Result; on failure, returns its error from the enclosing function or coroutine.
#define TRY(...) DUVU_TRY(return, __VA_ARGS__)
#define CO_TRY(...) DUVU_TRY(co_return, __VA_ARGS__)
#define DUVU_TRY(leave, ...)                                          \
  ({                                                                  \
    auto tried = (__VA_ARGS__);                                       \
    if (!tried) [[unlikely]]                                          \
      leave std::unexpected<::duvu::Error>(std::move(tried).error()); \
    *std::move(tried);                                                \
  })

[[noreturn]] void Fatal(std::string_view message);

inline void Require(bool condition, std::string_view message) {
  if (!condition) [[unlikely]]
    Fatal(message);
}

// For operations that only a defect of the program can make fail.
template <class T>
T Must(Result<T> result) {
  if (!result) Fatal(result.error().String());
  return *std::move(result);
}

// The clean end of a stream.
inline const Error ErrEOF{"EOF"};
// The end of a stream in the middle of something.
inline const Error ErrUnexpectedEOF{"unexpected EOF"};
inline const Error ErrClosedPipe{"read/write on closed pipe"};
inline const Error ErrClosedConnection{"use of closed network connection"};
inline const Error ErrCanceled{"context canceled"};
inline const Error ErrDeadlineExceeded{"context deadline exceeded"};
inline const Error ErrNotEnoughInfo{"not enough information for making a decision"};

// For reads that follow the start of a frame, where an end of stream is a truncation.
template <class T>
[[nodiscard]] Result<T> NoEOF(Result<T> result) {
  if (!result && result.error().Is(ErrEOF)) return ErrUnexpectedEOF;
  return result;
}

// What stands in for a credential wherever one would be printed.
inline constexpr std::string_view kCredentialMask = "***";

}  // namespace duvu

/*
 * Builds, prints and searches chains of immutable error nodes. A change copies the top node and
 * leaves the old one to its other holders, so handles can be shared freely. String and GetSeverity
 * follow the whole chain, while Code reads the top node only. Combine gathers failures side by
 * side in one node instead of chaining them, and AllEqual looks into that list.
 */
#include "duvu/common/errors/errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace duvu {

// One link of a chain, not changed once a handle holds it. Copying a node shares its values, its
// cause and its members with the original.
struct Error::Node {
  // The path is the folder of `file`, a literal, unless it was given.
  const char* file = nullptr;
  std::optional<std::string> path;
  // The text is `literal` or `message`, and then that of `values`.
  std::string_view literal;
  std::string message;
  // Null when the first text is the whole message.
  std::shared_ptr<const detail::MessageValues> values;
  std::optional<Error> inner;
  // Unknown for the system's errors and for marks, which have no severity of their own.
  Severity severity = Severity::Unknown;
  std::error_code code;
  // Reads as its inner error.
  bool mark = false;
  // Filled by Combine, in the order of its results. When it is not empty, String prints the
  // members in place of the text.
  std::vector<Error> combined;
};

namespace {

// For "/src/duvu/common/drain/drain.cpp" this gives "common/drain". The last root counts, so a
// parent folder of the same name does no harm. A file directly in the root gives an empty path.
std::string_view PathOf(std::string_view file) {
  constexpr std::string_view kRoot = "duvu/";
  const size_t root = file.rfind(kRoot);
  if (root == file.npos) return {};
  file.remove_prefix(root + kRoot.size());
  const size_t slash = file.rfind('/');
  return file.substr(0, slash == file.npos ? 0 : slash);
}

// A system's error, which has its text made as late as any other.
class CodeMessage final : public detail::MessageValues {
 public:
  explicit CodeMessage(std::error_code code) : code_(code) {}
  void AppendTo(std::string& out) const override { out += code_.message(); }

 private:
  std::error_code code_;
};

}  // namespace

std::string ToString(Severity severity) {
  constexpr const char* kNames[] = {"Unknown", "Error", "Warning", "Info", "Debug"};
  const auto number = static_cast<int>(severity);
  // A number outside the table is printed as digits.
  return number >= 0 && number < std::ssize(kNames) ? kNames[number] : std::to_string(number);
}

Error::Error(Node node) : node_(std::make_shared<const Node>(std::move(node))) {}

Error::Error(std::string message, std::string_view file)
    : Error(Node{
          .path = std::string(PathOf(file)), .message = std::move(message), .severity = Severity::Info}) {}

// A literal is only pointed to, as it outlives the error; other text is copied because its owner
// may go first.
Error::Error(const MessageStart& start, std::shared_ptr<const detail::MessageValues> values)
    : Error(Node{.file = start.file,
                 .literal = start.lasting ? start.text : std::string_view(),
                 .message = start.lasting ? std::string() : std::string(start.text),
                 .values = std::move(values),
                 .severity = Severity::Info}) {}

Error::Error(std::error_code code)
    : Error(Node{.values = std::make_shared<const CodeMessage>(code), .code = code}) {}

// Replaces a cause that is already there. The result is a new node, so it no longer equals the
// error it was made from.
Error Error::Base(Error cause) const {
  Node node = *node_;
  node.inner = std::move(cause);
  return Error(std::move(node));
}

Error Error::At(Severity severity) const {
  Node node = *node_;
  node.severity = severity;
  return Error(std::move(node));
}

Error Error::WithPath(std::string path) const {
  Node node = *node_;
  node.path = std::move(path);
  return Error(std::move(node));
}

// Wraps instead of copying, so that Is still finds the original further down the chain.
Error Error::Marked(std::error_code mark) const {
  return Error(Node{.inner = *this, .code = mark, .mark = true});
}

std::string Error::String() const {
  const Node& node = *node_;
  if (node.mark) return node.inner->String();
  std::string text;
  // A given path wins, even an empty one; only otherwise is it worked out from the file.
  const std::string_view path = node.path ? *node.path : PathOf(node.file ? node.file : "");
  if (!path.empty()) text.append(path).append(": ");
  if (!node.combined.empty()) {
    text += "multierr: ";
    for (const Error& member : node.combined) text.append(member.String()).append(" | ");
  } else {
    text.append(node.literal).append(node.message);
    if (node.values) node.values->AppendTo(text);
  }
  if (node.inner) text.append(" > ").append(node.inner->String());
  return text;
}

// Base keeps the code of the error it is called on; a code further down must be looked for through
// Unwrap.
std::error_code Error::Code() const { return node_->code; }

// The pointer leads into the node, so it is good only while some handle keeps that node alive.
const Error* Error::Unwrap() const { return node_->inner ? &*node_->inner : nullptr; }

const Error& Error::Cause() const { return Unwrap() ? Unwrap()->Cause() : *this; }

// Compares identity, not text. Members of a combined error are not searched.
bool Error::Is(const Error& sentinel) const {
  return *this == sentinel || (Unwrap() && Unwrap()->Is(sentinel));
}

Severity Error::GetSeverity() const {
  std::optional<Severity> worst;
  for (const Error* link = this; link; link = link->Unwrap()) {
    const Severity own = link->node_->severity;
    // Unknown is the smallest number and would win every comparison, so it is skipped. A Warning
    // around an Info gives Warning.
    if (own != Severity::Unknown) worst = std::min(worst.value_or(own), own);
  }
  return worst.value_or(Severity::Info);
}

Result<> Combine(std::span<const Result<>> results) {
  Error::Node node;
  for (const Result<>& result : results) {
    // Even a single failure is put in a list, so the result never equals it; compare with
    // AllEqual.
    if (!result) node.combined.push_back(result.error());
  }
  if (node.combined.empty()) return {};
  return Error(std::move(node));
}

bool AllEqual(const Error& expected, const Error& actual) {
  const std::vector<Error>& members = actual.node_->combined;
  // Needed for a plain error: all_of over no members would be true for whatever was expected.
  if (members.empty()) return actual == expected;
  return std::ranges::all_of(members, [&](const Error& member) { return member == expected; });
}

void Fatal(std::string_view message) {
  std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace duvu

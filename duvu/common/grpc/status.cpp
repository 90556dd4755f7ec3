#include "duvu/common/grpc/status.h"

#include <fmt/core.h>

#include "duvu/common/http/url.h"
#include "duvu/common/text/strings.h"

namespace duvu::grpc {
namespace {

constexpr std::string_view kNames[] = {
    "OK",       "Canceled",       "Unknown",          "InvalidArgument",   "DeadlineExceeded",
    "NotFound", "AlreadyExists",  "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
    "Aborted",  "OutOfRange",     "Unimplemented",    "Internal",          "Unavailable",
    "DataLoss", "Unauthenticated"};

// Escaped, this still fits the 8 KiB of fields that clients commonly accept.
constexpr size_t kLongestMessage = 2048;

struct Category final : std::error_category {
  const char* name() const noexcept override { return "grpc"; }
  std::string message(int code) const override { return ToString(static_cast<Code>(code)); }
};
const Category kCategory;

std::string Escape(std::string_view message) {
  std::string escaped;
  for (const uint8_t byte : message) {
    escaped += byte > ' ' && byte <= '~' && byte != '%' ? std::string(1, byte) : fmt::format("%{:02X}", byte);
  }
  return escaped;
}

}  // namespace

std::string ToString(Code code) { return std::string(kNames[static_cast<size_t>(code)]); }

Error StatusError(Code code, std::string message) {
  return Error(std::move(message)).Marked({static_cast<int>(code), kCategory});
}

Code CodeOf(const Error& error) {
  for (const Error* link = &error; link; link = link->Unwrap()) {
    if (link->Code().category() == kCategory) return static_cast<Code>(link->Code().value());
  }
  if (error.Is(ErrCanceled)) return Code::Canceled;
  return error.Is(ErrDeadlineExceeded) ? Code::DeadlineExceeded : Code::Unknown;
}

http::Header StatusFields(const Result<>& status) {
  if (status) return {{"Grpc-Status", "0"}};
  return {{"Grpc-Status", std::to_string(static_cast<int>(CodeOf(status.error())))},
          {"Grpc-Message", Escape(status.error().String().substr(0, kLongestMessage))}};
}

Result<> ParseStatus(const http::Header& fields) {
  const auto code = ParseInteger<size_t>(fields.Get("Grpc-Status"));
  if (!code) return StatusError(Code::Internal, "the call ended without a status");
  if (*code == 0) return {};
  return StatusError(*code < std::size(kNames) ? static_cast<Code>(*code) : Code::Unknown,
                     http::Unescape(fields.Get("Grpc-Message")));
}

}  // namespace duvu::grpc

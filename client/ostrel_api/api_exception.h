// How an account operation fails.
#pragma once

#include <QString>
#include <expected>
#include <optional>

namespace tarvikvpn::api {

struct ApiException {
  // The client's own codes.
  static constexpr char kRequestFailed[] = "100";
  static constexpr char kUnreadableReply[] = "102";
  static constexpr char kEmptyReply[] = "103";
  static constexpr char kEmptyData[] = "104";

  bool isErrorResponse = false;  // The service refused; code and message are its own.
  std::optional<QString> code;
  std::optional<QString> message;

  QString toString() const {
    return "ApiException: " + message.value_or("null") + (code ? "\nCode: " + *code : QString());
  }
  bool operator==(const ApiException&) const = default;
};

template <class T = void>
using ApiOutcome = std::expected<T, ApiException>;

}  // namespace tarvikvpn::api

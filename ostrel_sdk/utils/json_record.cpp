#include "ostrel_sdk/utils/json_record.h"

namespace ostrel::json_detail {

Error WrongKind(std::string_view expected, const json::value& found) {
  const std::string_view kind = found.is_number() ? "number" : std::string_view(to_string(found.kind()));
  return Fail("expected ", expected, ", found ", kind);
}

Result<> Codec::ReadPresent(const json::value& value, bool& out) {
  if (!value.is_bool()) return WrongKind("a boolean", value);
  out = value.get_bool();
  return {};
}

Result<> Codec::ReadPresent(const json::value& value, int64_t& out) {
  if (!value.is_int64()) return WrongKind("a 64-bit integer", value);
  out = value.get_int64();
  return {};
}

Result<> Codec::ReadPresent(const json::value& value, std::string& out) {
  if (!value.is_string()) return WrongKind("a string", value);
  out = value.get_string();
  return {};
}

Result<> Codec::ReadPresent(const json::value& value, Timestamp& out) {
  const auto time = value.is_string() ? Timestamp::Parse(value.get_string()) : std::nullopt;
  if (!time) return WrongKind("an RFC 3339 time", value);
  out = *time;
  return {};
}

Result<> Codec::ReadPresent(const json::value& value, json::object& out) {
  if (!value.is_object()) return WrongKind("an object", value);
  out = std::move(FreeJson(value).get_object());
  return {};
}

}  // namespace ostrel::json_detail

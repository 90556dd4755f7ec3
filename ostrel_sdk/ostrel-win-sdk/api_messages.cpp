#include "ostrel_sdk/ostrel-win-sdk/api_messages.h"

namespace ostrel {

http::Reply WindowsApiResponse::ToReply() const {
  json::object body{{"success", !errorMessage}};
  if (errorMessage) body["errorMessage"] = *errorMessage;
  if (!data.is_null()) body["data"] = data;
  return {.head = {status, {{"Content-Type", "application/json"}}}, .body = WriteJson(body)};
}

WindowsApiResponse Refusal(int status, std::string message) { return {status, std::move(message)}; }

WindowsApiResponse Outcome(const Result<>& result, int failure_status) {
  return result ? WindowsApiResponse{} : Refusal(failure_status, result.error().String());
}

bool HasJsonBody(const http::ServerRequest& request) {
  const std::string_view type = Split(request.head.header.Get("Content-Type"), ';').front();
  return ToLower(TrimSpace(type)).ends_with("json");
}

}  // namespace ostrel

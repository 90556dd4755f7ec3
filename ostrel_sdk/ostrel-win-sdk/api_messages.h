// The JSON bodies of the local API: decoding a request's, and the envelope around every reply.
#pragma once

#include <optional>
#include <string>

#include "duvu/common/http/server.h"
#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {

struct WindowsApiResponse {
  int status = 200;
  std::optional<std::string> errorMessage;  // makes it a failure
  json::value data;                         // left out when it is null

  http::Reply ToReply() const;
};

WindowsApiResponse Refusal(int status, std::string message);
// A success without data, or a refusal with this status.
WindowsApiResponse Outcome(const Result<>& result, int failure_status);

bool HasJsonBody(const http::ServerRequest& request);

template <class Record>
Result<Record> DecodeBody(const http::ServerRequest& request) {
  if (!HasJsonBody(request)) return Fail("Unprocessable Entity");
  return JsonUnmarshal<Record>(request.body);
}

}  // namespace ostrel

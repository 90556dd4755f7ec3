// How a call ends. Inside the program a status travels as an Error that is marked with its code.
#pragma once

#include "duvu/common/errors/errors.h"
#include "duvu/common/http/header.h"

namespace duvu::grpc {

enum class Code {
  OK,
  Canceled,
  Unknown,
  InvalidArgument,
  DeadlineExceeded,
  NotFound,
  AlreadyExists,
  PermissionDenied,
  ResourceExhausted,
  FailedPrecondition,
  Aborted,
  OutOfRange,
  Unimplemented,
  Internal,
  Unavailable,
  DataLoss,
  Unauthenticated,
};
std::string ToString(Code code);

// An error that reads as the message alone.
Error StatusError(Code code, std::string message);
// Unknown for an error that is not marked anywhere along its chain.
Code CodeOf(const Error& error);

// To and from the fields that end a call.
http::Header StatusFields(const Result<>& status);
Result<> ParseStatus(const http::Header& fields);

}  // namespace duvu::grpc

// Reads the head of a message from a stream, and leaves what follows it in the reader.
//
// A stream that ends before the first byte gives ErrEOF; a head beyond kMaxHeadSize is an error. After a
// failure or a cancellation the stream is of no further use.
#pragma once

#include <string>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/http/head.h"

namespace duvu::http {

inline constexpr size_t kMaxHeadSize = 64 * 1024;

// With its line feed, in at most `limit` bytes.
Task<Result<std::string>> ReadLine(buf::BufferedReader& in, size_t limit);
// The lines up to and with the first empty one.
Task<Result<std::string>> ReadHeadText(buf::BufferedReader& in);

Task<Result<RequestHead>> ReadRequestHead(buf::BufferedReader& in);
// Passes over interim responses, except "101 Switching Protocols".
Task<Result<ResponseHead>> ReadResponseHead(buf::BufferedReader& in);

}  // namespace duvu::http

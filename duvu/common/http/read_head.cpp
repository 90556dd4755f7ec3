/*
 * Collects a message head as text, line by line, and passes it to the parser for a request or a
 * response. ReadLine takes just the bytes up to the line feed, so what follows the head stays held
 * for the body. ReadHeadText shrinks each line's limit by what it already has, which bounds the
 * head as a whole.
 */
#include "duvu/common/http/read_head.h"

namespace duvu::http {

Task<Result<std::string>> ReadLine(buf::BufferedReader& in, size_t limit) {
  std::string line;
  while (!line.ends_with('\n')) {
    const Result<> filled = co_await in.Fill(1);
    // An end of stream keeps its own error only before the first byte of a line; after that the
    // line is cut short.
    CO_TRY(line.empty() ? filled : NoEOF(filled));
    size_t taken = 0;
    for (const buf::Buffer& buffer : in.Held()) {
      const size_t end = buffer.String().find('\n');
      const std::string_view piece = buffer.String().substr(0, end == line.npos ? end : end + 1);
      line += piece;
      taken += piece.size();
      if (line.size() > limit) co_return Fail("HTTP head or line too long");
      if (end != line.npos) break;
    }
    in.Held().Advance(taken);
  }
  co_return line;
}

Task<Result<std::string>> ReadHeadText(buf::BufferedReader& in) {
  CO_TRY(co_await in.Fill(1));
  std::string text;
  while (true) {
    const std::string line = CO_TRY(NoEOF(co_await ReadLine(in, kMaxHeadSize - text.size())));
    text += line;
    if (line == "\r\n" || line == "\n") co_return text;
  }
}

Task<Result<RequestHead>> ReadRequestHead(buf::BufferedReader& in) {
  co_return RequestHead::Parse(CO_TRY(co_await ReadHeadText(in)));
}

Task<Result<ResponseHead>> ReadResponseHead(buf::BufferedReader& in) {
  constexpr int kMaxInterim = 5;
  // Five interim heads may precede the final one, so at most six are read.
  for (int interim = 0; interim <= kMaxInterim; ++interim) {
    ResponseHead head = CO_TRY(ResponseHead::Parse(CO_TRY(co_await ReadHeadText(in))));
    if (head.status >= 200 || head.status == 101) co_return head;
  }
  co_return Fail("too many interim responses");
}

}  // namespace duvu::http

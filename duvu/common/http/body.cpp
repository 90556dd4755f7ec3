#include "duvu/common/http/body.h"

#include <algorithm>

#include <fmt/format.h>

#include "duvu/common/http/read_head.h"
#include "duvu/common/text/strings.h"

namespace duvu::http {
namespace {

using enum Framing::Kind;

constexpr size_t kMaxChunkLine = 4096;

Result<Framing> DeclaredFraming(const Header& header, Framing undeclared) {
  const auto codings = header.Values("Transfer-Encoding");
  const auto lengths = header.Values("Content-Length");
  if (!codings.empty()) {
    if (codings.size() > 1 || !EqualFold(codings[0], "chunked")) return Fail("unsupported transfer encoding");
    return Framing{kChunked};
  }
  if (lengths.empty()) return undeclared;
  const auto length = ParseInteger<uint64_t>(lengths[0]);
  if (!length || std::ranges::count(lengths, lengths[0]) != std::ssize(lengths))
    return Fail("bad Content-Length");
  return Framing{kLength, *length};
}

}  // namespace

Result<Framing> Framing::Of(const RequestHead& head) {
  if (head.header.Has("Transfer-Encoding") && head.header.Has("Content-Length")) {
    return Fail("both Transfer-Encoding and Content-Length");
  }
  return DeclaredFraming(head.header, {});
}

Result<Framing> Framing::Of(const ResponseHead& head, std::string_view request_method) {
  const bool tunnel = request_method == "CONNECT" && head.status / 100 == 2;
  if (tunnel || request_method == "HEAD" || head.status < 200 || head.status == 204 || head.status == 304) {
    return Framing{};
  }
  return DeclaredFraming(head.header, {kUntilClose});
}

Task<Result<buf::MultiBuffer>> BodyReader::ReadMultiBuffer() {
  if (kind_ == kUntilClose) co_return co_await in_.ReadMultiBuffer();
  if (kind_ == kChunked && left_ == 0) CO_TRY(NoEOF(co_await BeginChunk()));
  if (Done()) co_return ErrEOF;
  buf::MultiBuffer data = CO_TRY(NoEOF(co_await in_.ReadAtMost(std::min<uint64_t>(left_, SIZE_MAX))));
  left_ -= data.Len();
  co_return data;
}

Task<Result<>> BodyReader::BeginChunk() {
  if (std::exchange(after_chunk_, true) && CO_TRY(co_await in_.ReadString(2)) != "\r\n") {
    co_return Fail("malformed chunked encoding");
  }
  const std::string line = CO_TRY(co_await ReadLine(in_, kMaxChunkLine));
  const auto size = ParseInteger<uint64_t>(TrimSpace(Split(line, ';').front()), 16);
  if (!size || !line.ends_with("\r\n")) co_return Fail("malformed chunk size");
  left_ = *size;
  if (left_ == 0) {
    CO_TRY(co_await ReadHeadText(in_));
    kind_ = kLength;
  }
  co_return {};
}

Task<Result<std::string>> BodyReader::ReadAll(size_t limit) {
  std::string content;
  while (left_ <= limit - content.size()) {
    const auto data = co_await ReadMultiBuffer();
    if (!data && data.error().Is(ErrEOF)) co_return content;
    if (!data) co_return data.error();
    if (data->Len() > limit - content.size()) break;
    for (const buf::Buffer& buffer : *data) content += buffer.String();
  }
  co_return ErrBodyTooLarge;
}

Task<Result<>> WriteBody(buf::Reader& body, Framing::Kind kind, buf::Writer& out) {
  while (true) {
    auto data = co_await body.ReadMultiBuffer();
    if (!data && data.error().Is(ErrEOF)) break;
    if (!data) co_return data.error();
    if (kind == kChunked && !data->IsEmpty()) {
      auto chunk = buf::MultiBuffer::FromBytes(AsBytes(fmt::format("{:x}\r\n", data->Len())));
      chunk.MergeMulti(std::move(*data));
      chunk.MergeBytes(AsBytes("\r\n"));
      data = std::move(chunk);
    }
    CO_TRY(co_await out.WriteMultiBuffer(std::move(*data)));
  }
  if (kind == kChunked) CO_TRY(co_await out.Write(AsBytes("0\r\n\r\n")));
  co_return {};
}

}  // namespace duvu::http

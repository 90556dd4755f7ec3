/*
 * Checks how HTTP/1 messages are read and written as bytes. ReadMessage parses a head, derives the
 * framing from it, reads the body and then shows what is left, so one string tells where the
 * message ended. Pieces feeds the same text in cuts of a chosen size, as a network might. The
 * other tests check the written form of heads and chunks.
 */
#include "duvu/common/buf/container.h"
#include "duvu/common/http/body.h"
#include "duvu/common/http/read_head.h"
#include "tests/support/async_test.h"

namespace duvu::http {
namespace {

using testing::HasSubstr;

// Hands out its text in pieces of one size.
struct Pieces final : buf::Reader {
  Pieces(std::string_view text, size_t size) : text(text), size(size) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    if (text.empty()) co_return ErrEOF;
    // The last piece may be shorter, since substr stops at the end of the text.
    const std::string_view piece = text.substr(0, size);
    text.remove_prefix(piece.size());
    co_return buf::MultiBuffer::FromBytes(AsBytes(piece));
  }
  std::string_view text;
  size_t size;
};

// The body, a bar, and what is left of the stream.
template <class Head>
Task<Result<std::string>> ReadMessage(std::string text, size_t piece_size = 1000) {
  Pieces source(text, piece_size);
  buf::BufferedReader in(source);
  Framing framing;
  if constexpr (std::is_same_v<Head, RequestHead>) {
    framing = CO_TRY(Framing::Of(CO_TRY(co_await ReadRequestHead(in))));
  } else {
    // The framing of a response also depends on the method it answers: a reply to HEAD has no body
    // whatever its length says.
    framing = CO_TRY(Framing::Of(CO_TRY(co_await ReadResponseHead(in)), "GET"));
  }
  BodyReader body(in, framing);
  // The limit of 20 bytes is what the cases marked "too large" run into, with bodies of 21.
  const std::string content = CO_TRY(co_await body.ReadAll(20));
  // The buffered reader may have taken more than the message needed, so the rest is what it still
  // holds plus what the source has not handed out.
  co_return content + "|" + in.Held().String() + std::string(source.text);
}

CO_TEST(Message, EndsWhereItsFramingSaysHoweverItArrives) {
  // The second case skips the interim 100 and, with no length given, reads to the end of the
  // stream. A 304 has no body despite its length. Chunk sizes are hex, so A means 10 bytes, and
  // the chunk extension and the trailer are not part of the body.
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nabNEXT", "ab|NEXT"},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200\n\nall of it", "all of it|"},
      {"HTTP/1.1 304 x\r\nContent-Length: 2\r\n\r\nNEXT", "|NEXT"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n1;x=y\r\na\r\nA\r\n0123456789\r\n0\r\nT: "
       "v\r\n\r\nNEXT",
       "a0123456789|NEXT"}};
  for (const auto& [text, expected] : cases) {
    // Pieces of one byte cut through each line ending and chunk size.
    for (const size_t size : {1, 7, 1000}) {
      EXPECT_EQ(CO_VALUE_OF(co_await ReadMessage<ResponseHead>(text, size)), expected);
    }
  }
}

CO_TEST(Message, RefusesWhatIsMalformedAmbiguousOrTooLong) {
  const std::string post = "POST / HTTP/1.1\r\n";
  const std::string chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
  // Each row pairs a request with a part of the expected error. The chunk size 15 is hex for 21,
  // one over the limit, and the last size is 2 to the power of 64, one more than 64 bits can hold.
  // Two lengths, or a length with chunks, leave the end of the body open to two readings.
  const std::pair<std::string, std::string> cases[] = {
      {post, "unexpected EOF"},
      {"GET / HTTP/2\r\n\r\n", "version"},
      {post + "A : b\r\n\r\n", "header line"},
      {post + "A: b\r\n c\r\n\r\n", "header line"},
      {post + "A: b\rc\r\n\r\n", "control character"},
      {post + "A: " + std::string(kMaxHeadSize, 'x'), "too long"},
      {post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n", "Content-Length"},
      {post + "Content-Length: +1\r\n\r\n", "Content-Length"},
      {post + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", "both"},
      {post + "Transfer-Encoding: gzip, chunked\r\n\r\n", "unsupported"},
      {post + "Content-Length: 3\r\n\r\nab", "unexpected EOF"},
      {post + "Content-Length: 21\r\n\r\n", "too large"},
      {chunked + "15\r\n" + std::string(21, 'x'), "too large"},
      {chunked + "1\r\na\r\n", "unexpected EOF"},
      {chunked + "1\r\nabc", "malformed"},
      {chunked + "10000000000000000\r\n", "malformed"}};
  for (const auto& [text, error] : cases) {
    EXPECT_THAT(test::ErrorText(co_await ReadMessage<RequestHead>(text)), HasSubstr(error))
        << text.substr(0, 80);
  }
}

TEST(Message, NoValueCanStartALine) {
  const RequestHead head{.header = {{"x-a", "1\r\nInjected: 2"}}};
  // The carriage return and the line feed each become a space, so the rest stays inside the value
  // instead of starting a header of its own.
  EXPECT_EQ(head.String(), "GET / HTTP/1.1\r\nX-A: 1  Injected: 2\r\n\r\n");
}

CO_TEST(Message, WritesChunks) {
  Pieces body("0123456789ab", 10);
  buf::MultiBufferContainer out;
  CO_VALUE_OF(co_await WriteBody(body, Framing::Kind::kChunked, out));
  // Each piece read becomes a chunk, 10 bytes as "a" and then 2, and a chunk of size zero marks
  // the end.
  EXPECT_EQ(out.Data.String(), "a\r\n0123456789\r\n2\r\nab\r\n0\r\n\r\n");
}

}  // namespace
}  // namespace duvu::http

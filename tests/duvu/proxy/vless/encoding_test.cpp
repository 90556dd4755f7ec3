/*
 * Checks VLESS headers, bodies and the user list against hand-written bytes. Decode passes its
 * input through a BufferedReader to DecodeRequestHeader with one known user; good requests must
 * encode back to the same bytes, and bad ones are told apart by their error text. The body case
 * starts from a decoded UDP request and moves length-prefixed datagrams through memory.
 */
#include "duvu/common/mux/marker.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/vless/encoding/body.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::proxy::vless::encoding {
namespace {

using namespace std::string_literals;
using test::ErrorText;
using test::ScriptedReader;
using testing::HasSubstr;

const uuid::UUID kUUID = Must(uuid::ParseString("someone"));
const std::string kStart = '\0' + std::string(AsText(kUUID.Bytes));

protocol::UserPtr User(std::string email, uuid::UUID id = kUUID) {
  return std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{
      .Account = std::make_shared<MemoryAccount>(id, "", ""), .Email = std::move(email)});
}

Task<Result<Request>> Decode(std::string bytes) {
  Validator users;
  Must(users.Add(User("")));
  auto source = ScriptedReader::Trickling(bytes);
  buf::BufferedReader in(source);
  co_return co_await DecodeRequestHeader(in, users);
}

CO_TEST(VlessHeader, KnownRequestsDecodeEncodeAndCannotBeCut) {
  // After kStart come the addons' length, the command, the port and the address: 01 bb is port 443
  // and 00 35 is 53. The third case has 0x12 = 18 bytes of addons, two of field head and 16 of
  // flow, and ends at command 3, which brings no port or address.
  const std::pair<std::string, std::string> cases[] = {
      {kStart + "\0\1\1\xbb\1\1\2\3\4"s, "tcp:1.2.3.4:443"},
      {kStart + "\0\2\0\x35\2\3x.y"s, "udp:x.y:53"},
      {kStart + "\x12\x0a\x10" + std::string(kVisionFlow) + "\3", Concat("tcp:", mux::MarkerAddress(), ":0")},
  };
  for (const auto& [bytes, target] : cases) {
    const Request request = CO_VALUE_OF(co_await Decode(bytes));
    EXPECT_EQ(request.Destination().String(), target);
    EXPECT_EQ(AsText(CO_VALUE_OF(EncodeRequestHeader(request))), bytes);
    // A proper prefix has to fail, and ErrEOF is kept for the empty one, so a caller can tell a
    // peer that sent nothing from one that stopped midway.
    for (size_t size = 0; size < bytes.size(); ++size) {
      const auto cut = co_await Decode(bytes.substr(0, size));
      EXPECT_TRUE(!cut && cut.error().Is(ErrEOF) == (size == 0)) << size;
    }
  }
}

CO_TEST(VlessHeader, BadRequestsAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"GET /", "invalid request version"},
      {std::string(26, '\0'), "invalid request user id"},
      {kStart + "\2\x0a\x7f", "failed to unmarshal addons"},
      {kStart + "\4\x0a\2\xff\xfe", "failed to unmarshal addons"},  // a flow that is not UTF-8
      {kStart + "\0\4\0\1\1\1\2\3\4"s, "invalid request address"},
      {kStart + "\0\1\0\1\2\3x y"s, "invalid request address"},
  };
  // A peer must not be able to write on our standard error, past the log, with every request it sends.
  testing::internal::CaptureStderr();
  for (const auto& [bytes, complaint] : cases)
    EXPECT_THAT(ErrorText(co_await Decode(bytes)), HasSubstr(complaint));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

CO_TEST(VlessHeader, AMissingOrForeignResponseIsAFailure) {
  for (const auto& [bytes, complaint] :
       {std::pair{"", "unexpected EOF"}, {"\1", "Expecting 0 but actually 1"}}) {
    auto source = ScriptedReader::Trickling(bytes);
    buf::BufferedReader in(source);
    EXPECT_THAT(ErrorText(co_await DecodeResponseHeader(in)), HasSubstr(complaint));
  }
}

CO_TEST(VlessBody, TheHeaderLeavesWithTheFirstDatagramsAndOversizeOnesAreDropped) {
  // Four frames: 4e 20 announces 20000 bytes, which the reader skips, as it does the empty frame
  // after it; then comes ok, and last a length of 5 with nothing behind it, which must not pass
  // for a clean end.
  ScriptedReader source({"\x4e\x20" + std::string(20000, 'x') + "\0\0\0\2ok\0\5"s});
  buf::BufferedReader in(source);
  test::RecordingWriter out;
  encoding::Body body(CO_VALUE_OF(co_await Decode(kStart + "\0\2\0\x35\2\3x.y"s)), AsBytes("head"), in, out,
                      nullptr, {});

  buf::MultiBuffer datagrams;
  // The datagrams of 0 and 8191 bytes are left out, while 8190, written as 1f fe, still passes.
  // The rest leaves in one write behind the header, so the later SendHeader adds nothing.
  for (const size_t size : {1, 0, 8191, 8190}) datagrams.Append(buf::Buffer::FromBytes(Bytes(size, 'x')));
  CO_ASSERT(co_await body.Writer().WriteMultiBuffer(std::move(datagrams)));
  CO_ASSERT(co_await body.SendHeader());
  EXPECT_THAT(out.writes, testing::ElementsAre("head\0\1x\x1f\xfe"s + std::string(8190, 'x')));

  EXPECT_EQ(CO_VALUE_OF(co_await body.Reader().ReadMultiBuffer()).String(), "ok");
  EXPECT_THAT(ErrorText(co_await body.Reader().ReadMultiBuffer()), HasSubstr("unexpected EOF"));
}

TEST(VlessUsers, AreKeptByIdAndByMailInAnyCase) {
  Validator users;
  const uuid::UUID other = uuid::New();
  EXPECT_TRUE(users.Add(User("Ann@x")));
  EXPECT_EQ(ErrorText(users.Add(User("ann@X", other))), "proxy/vless: User ann@X already exists.");
  // A refused Add must leave no trace of the new id, although the clash was in the mail.
  EXPECT_FALSE(users.Get(other));
  EXPECT_FALSE(users.Add(AnonymousUser(0)));
  EXPECT_THAT(ErrorText(users.Del("")), HasSubstr("Email must not be empty."));
  EXPECT_TRUE(users.Get(kUUID));
  EXPECT_TRUE(users.Del("ANN@x"));
  EXPECT_FALSE(users.Get(kUUID));
  EXPECT_THAT(ErrorText(users.Del("Ann@x")), HasSubstr("User Ann@x not found."));
}

}  // namespace
}  // namespace duvu::proxy::vless::encoding

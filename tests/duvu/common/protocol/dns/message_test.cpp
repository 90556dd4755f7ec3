#include "duvu/common/encoding/hex.h"
#include "duvu/common/protocol/dns/framing.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::protocol::dns {
namespace {

using namespace test;
using testing::HasSubstr;

Bytes Hex(std::string_view hex) { return Must(encoding::DecodeHex(hex)); }

// An answer to "a.example." A with one address, the answer's name a pointer to the question's.
constexpr std::string_view kAnswer =
    "1234818000010001000000000161076578616d706c650000010001"
    "c00c000100010000003c00040a000001";

TEST(DNSMessage, PacksAQueryAndReadsTheAnswer) {
  const Message query{.Header = {.ID = 0x1234, .RecursionDesired = true},
                      .Questions = {{.Name = "a.example.", .Type = TypeA}}};
  EXPECT_EQ(encoding::EncodeHex(VALUE_OF(Pack(query))),
            "123401000001000000000000"
            "0161076578616d706c650000010001");

  const Message answer = VALUE_OF(ParseAnswers(Hex(kAnswer)));
  EXPECT_EQ(answer.Header.ID, 0x1234);
  EXPECT_TRUE(answer.Header.Response && answer.Header.RecursionAvailable);
  ASSERT_EQ(answer.Answers.size(), 1u);
  EXPECT_EQ(answer.Answers[0].Name, "a.example.");
  EXPECT_EQ(answer.Answers[0].TTL, 60u);
  EXPECT_EQ(answer.Answers[0].Data, Hex("0a000001"));
  EXPECT_EQ(VALUE_OF(ParseFirstQuestion(Hex(kAnswer))).Name, "a.example.");
}

TEST(DNSMessage, CompressesRepeatedNamesAndReadsThemBack) {
  Message reply{.Header = {.ID = 7, .Response = true},
                .Questions = {{.Name = "Www.Example.", .Type = TypeA}}};
  for (uint8_t last : {1, 2}) {
    reply.Answers.push_back({.Name = "www.example.", .Type = TypeA, .TTL = 1, .Data = {10, 0, 0, last}});
  }
  const Bytes wire = VALUE_OF(Pack(reply));
  // The name is written once, and each answer points to it.
  EXPECT_EQ(wire.size(), 12u + 13 + 4 + 2 * (2 + 10 + 4));
  const Message read = VALUE_OF(ParseAnswers(wire));
  ASSERT_EQ(read.Answers.size(), 2u);
  EXPECT_EQ(read.Answers[1].Name, "Www.Example.");
}

TEST(DNSMessage, RefusesBrokenMessages) {
  const std::pair<std::string, const char*> kCases[] = {
      {"1234", "too short"},
      // Cut inside the answer's address, and before the answer.
      {std::string(kAnswer.substr(0, kAnswer.size() - 2)), "cut short"},
      {std::string(kAnswer.substr(0, 54)), "cut short"},
      // An answer whose name points at itself, and one that points forward.
      {"1234818000010001000000000161076578616d706c650000010001c01b000100010000003c00040a000001", "loops"},
      {"1234818000010001000000000161076578616d706c650000010001c020000100010000003c00040a000001", "loops"},
      // Two names that point at each other.
      {"123481800001000000000000c00e0000", "loops"},
      // An A record of three bytes, and a label of the reserved kind.
      {"1234818000010001000000000161076578616d706c650000010001c00c000100010000003c00030a0000", "A record"},
      {"123481800001000000000000400000010001", "label type"},
  };
  for (const auto& [hex, expected] : kCases) {
    const auto parsed = ParseAnswers(Hex(hex));
    EXPECT_THAT(parsed ? "parsed" : ErrorText(parsed), HasSubstr(expected)) << hex;
  }
}

// Every change of one byte, and every cut, is read or refused: nothing is read past the end.
TEST(DNSMessage, SurvivesEveryChangeOfOneByte) {
  const Bytes answer = Hex(kAnswer);
  int parsed = 0;
  for (size_t at = 0; at < answer.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      Bytes changed = answer;
      changed[at] = static_cast<uint8_t>(value);
      parsed += ParseAnswers(changed).has_value();
    }
    parsed += ParseAnswers(ByteView(answer).first(at)).has_value();
  }
  EXPECT_GT(parsed, 0);
}

TEST(DNSMessage, ChecksNames) {
  EXPECT_TRUE(CheckName("."));
  EXPECT_TRUE(CheckName("a.b"));
  EXPECT_TRUE(CheckName(std::string(63, 'a') + "."));
  EXPECT_FALSE(CheckName(std::string(64, 'a')));
  EXPECT_FALSE(CheckName("a..b"));
  EXPECT_FALSE(CheckName(""));
  std::string longest;
  while (longest.size() < 254) longest += "a.";
  EXPECT_FALSE(CheckName(longest + "a."));
  EXPECT_TRUE(CheckName(longest.substr(0, 254)));
  EXPECT_FALSE(Pack({.Questions = {{.Name = "a..b"}}}));
}

CO_TEST(DNSFraming, TCPFramesCarryTheirLength) {
  ScriptedReader source({std::string("\x00\x03"
                                     "abc"
                                     "\x00\x00",
                                     7) +
                         "\x20\x01"});
  TCPReader reader(source);
  EXPECT_EQ(CO_VALUE_OF(co_await reader.ReadMessage()).String(), "abc");
  EXPECT_EQ(CO_VALUE_OF(co_await reader.ReadMessage()).Len(), 0u);
  EXPECT_THAT(ErrorText(co_await reader.ReadMessage()), HasSubstr("message size too large: 8193"));

  RecordingWriter sink;
  TCPWriter writer(sink);
  CO_VALUE_OF(co_await writer.WriteMessage(buf::Buffer()));
  CO_VALUE_OF(co_await writer.WriteMessage(buf::Buffer::FromBytes(AsBytes("xy"))));
  EXPECT_EQ(sink.writes, std::vector<std::string>{std::string("\x00\x02xy", 4)});
}

CO_TEST(DNSFraming, UDPHandsOutEachBufferOfARead) {
  ScriptedReader source({"one", "two"});
  UDPReader reader(source);
  EXPECT_EQ(CO_VALUE_OF(co_await reader.ReadMessage()).String(), "one");
  EXPECT_EQ(CO_VALUE_OF(co_await reader.ReadMessage()).String(), "two");
  EXPECT_TRUE((co_await reader.ReadMessage()).error().Is(ErrEOF));
}

}  // namespace
}  // namespace duvu::protocol::dns

#include "duvu/common/xudp/xudp.h"
#include "duvu/proxy/vision/reader.h"
#include "duvu/proxy/vision/writer.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::proxy::vision {
namespace {

using namespace std::string_literals;
using test::ScriptedReader;

const uuid::UUID kUser = Must(uuid::ParseString("someone"));
const std::string kID(AsText(kUser.Bytes));
const std::string kClientHello = "\x16\x03\x01\x00\x05\x01 hi!"s;
const std::string kApplicationData = "\x17\x03\x03\x00\x02hi"s;

std::string Uint16(size_t value) { return std::string(AsText(BigEndian(static_cast<uint16_t>(value)))); }

std::string ServerHello(uint16_t suite, bool tls13) {
  return "\x16\x03\x03\x00\x5a\x02"s + std::string(38, '\0') + Uint16(suite) + std::string(43, 'x') +
         (tls13 ? "\x00\x2b\x00\x02\x03\x04"s : "xxxxxx");
}

std::string Frame(char command, std::string content, size_t padding) {
  return command + Uint16(content.size()) + Uint16(padding) + content + std::string(padding, '.');
}

// Notes how much of the script had been read, or written, when a direction switched.
struct Outer final : secure::Connection {
  Outer() : Connection(nullptr) {}
  Task<Result<>> Handshake() override { co_return {}; }
  secure::ConnectionState State() const override { return {}; }
  void PrepareDirectCopy() override { prepared = true; }
  void AbandonDirectCopy() override { prepared = false; }
  void SwitchReadsToDirect() override { unread_at_switch = in.pieces.size(); }
  void SwitchWritesToDirect() override { writes_at_switch = out.writes.size(); }

  ScriptedReader in{{}};
  test::RecordingWriter out;
  bool prepared = false;
  std::optional<size_t> unread_at_switch, writes_at_switch;
};

Task<std::string> Unpad(Outer& outer) {
  TrafficState state{.UserUUID = kUser};
  VisionReader reader(outer.in, state, &outer);
  const auto all = co_await buf::ReadFrom(reader);
  co_return all ? all->String() : all.error().String();
}

CO_TEST(VisionReader, SwitchesExactlyAtTheEndOfTheLastFrameHoweverItIsCut) {
  const std::string frames = kID + Frame(0, "one", 3) + Frame(0, "", 0) + Frame(2, "two", 4);
  for (size_t cut = kFirstHeaderSize; cut < frames.size(); ++cut) {
    Outer outer;
    outer.in.pieces = {frames.substr(0, cut), frames.substr(cut), kID + " is data now"};
    EXPECT_EQ(co_await Unpad(outer), "onetwo" + kID + " is data now") << cut;
    EXPECT_EQ(outer.unread_at_switch, 1u) << cut;
  }
  Outer outer;
  outer.in = ScriptedReader::Trickling(frames.substr(kFirstHeaderSize) + "raw");
  outer.in.pieces.push_front(frames.substr(0, kFirstHeaderSize));
  EXPECT_EQ(co_await Unpad(outer), "onetworaw");
  EXPECT_EQ(outer.unread_at_switch, 3u);
}

// Each read that opens with the UUID and a frame header is taken for a frame, for as long as frames may come
// or buffers are filtered; any other read is data.
CO_TEST(VisionReader, TakesEachReadThatOpensWithTheUserForFramesWhileTheyMayCome) {
  struct Lines final : log::Handler {
    void Handle(const log::Message& message) override { lines.push_back(message.String()); }
    std::vector<std::string> lines;
  };
  const std::deque<std::string> seven{"2", "3", "4", "5", "6", "7", "8"};
  const auto with = [](std::deque<std::string> pieces, const std::deque<std::string>& more) {
    pieces.insert(pieces.end(), more.begin(), more.end());
    return pieces;
  };
  const struct {
    std::deque<std::string> sent;
    std::string expected;
    bool prepared;
  } cases[] = {
      {{kID + Frame(1, "framed", 9) + " plain"}, "framed plain", true},
      {{"plain ", kID + Frame(1, "framed", 3)}, "plain framed", true},
      {{kID + "ab", kID + Frame(1, "c", 0)}, kID + "abc", true},
      {{kID.substr(0, 9) + "no frame at all, just data"},
       kID.substr(0, 9) + "no frame at all, just data",
       true},
      {{kID + Frame(1, "a", 1), kID + Frame(1, "b", 0)}, "ab", true},
      {with({kID + Frame(1, "a", 1)}, seven), "a2345678", false},
      {with(with({kID + Frame(1, "a", 1)}, seven), {kID + Frame(1, "b", 0)}),
       "a2345678" + kID + Frame(1, "b", 0), false},
      {with(with({kID + Frame(7, "odd", 1) + " command"}, seven), {kID + Frame(1, "b", 0)}),
       "odd command2345678b", false},
  };
  for (const auto& [sent, expected, prepared] : cases) {
    Outer outer;
    outer.in.pieces = sent;
    const auto lines = std::make_shared<Lines>();
    {
      const log::Registration registration(lines);
      EXPECT_EQ(co_await Unpad(outer), expected);
    }
    EXPECT_EQ(outer.prepared, prepared) << expected;
    EXPECT_FALSE(outer.unread_at_switch);
    if (expected.starts_with("odd"))
      EXPECT_THAT(lines->lines, testing::Contains("[Info] proxy/vision: VisionRead unknown command 711"));
  }
}

CO_TEST(VisionReader, AnEndInsideAFrameIsNoCleanEnd) {
  const std::string first = kID + Frame(0, "whole", 0), second = Frame(0, "cut", 2);
  for (size_t size = 0; size <= second.size(); ++size) {
    Outer outer;
    outer.in.pieces = {first + second.substr(0, size)};
    EXPECT_EQ(co_await Unpad(outer), size == 0               ? "whole"
                                     : size == second.size() ? "wholecut"
                                                             : "unexpected EOF");
  }
}

// A peer may end the padding of an XUDP stream with command 2 although we never do; the datagrams read above
// the switch must stay whole.
CO_TEST(VisionReader, SwitchesUnderneathTheXUDPReader) {
  const auto keep = [](std::string data) { return "\0\4\0\0\2\1"s + Uint16(data.size()) + data; };
  const std::string straddling = keep("two");
  for (size_t cut = 0; cut <= straddling.size(); ++cut) {
    Outer outer;
    outer.in.pieces = {kID + Frame(0, keep("one"), 3) + Frame(2, straddling.substr(0, cut), 4),
                       straddling.substr(cut) + keep("three")};
    TrafficState state{.UserUUID = kUser};
    VisionReader vision(outer.in, state, &outer);
    buf::BufferedReader frames(vision);
    xudp::PacketReader datagrams(frames);
    std::vector<std::string> got;
    Result<buf::MultiBuffer> datagram;
    while ((datagram = co_await datagrams.ReadMultiBuffer())) got.push_back(datagram->String());
    EXPECT_EQ(datagram.error(), ErrEOF) << cut;
    EXPECT_THAT(got, testing::ElementsAre("one", "two", "three")) << cut;
    EXPECT_EQ(outer.unread_at_switch, 1u) << cut;
  }
}

CO_TEST(VisionWriter, GoesDirectOnlyForTls13WithAFullTag) {
  const struct {
    uint16_t suite;
    bool tls13, may_switch;
    char command;
  } cases[] = {{0x1301, true, true, 2},
               {0x1305, true, true, 1},
               {0xc02f, true, true, 1},
               {0x1301, false, true, 1},
               {0x1301, true, false, 1}};
  for (const auto& each : cases) {
    Outer outer;
    TrafficState state{.UserUUID = kUser};
    VisionWriter writer(outer.out, state, each.may_switch ? &outer : nullptr);
    CO_ASSERT(co_await writer.Write(AsBytes(kClientHello)));
    // In two reads, as a slow network would bring it.
    const std::string hello = ServerHello(each.suite, each.tls13);
    VisionFilterTls(buf::MultiBuffer::FromBytes(AsBytes(hello.substr(0, 80))), state);
    VisionFilterTls(buf::MultiBuffer::FromBytes(AsBytes(hello.substr(80))), state);
    CO_ASSERT(co_await writer.Write(AsBytes(kApplicationData)));
    CO_ASSERT(co_await writer.Write(AsBytes("bare")));

    const std::vector<std::string>& writes = outer.out.writes;
    EXPECT_TRUE(writes[0].starts_with(kID + '\0' + Uint16(kClientHello.size())));
    EXPECT_THAT(writes[0].size() - kFirstHeaderSize, testing::AllOf(testing::Ge(900u), testing::Lt(1400u)));
    EXPECT_EQ(writes[1][0], each.command);
    EXPECT_EQ(writes[2], "bare");
    EXPECT_EQ(outer.writes_at_switch, each.command == 2 ? std::optional<size_t>(2) : std::nullopt);
  }
}

CO_TEST(VisionWriter, PaddingHoldsNothingOfEarlierConnections) {
  std::ignore = buf::MultiBuffer::FromBytes(Bytes(4 * buf::kSize, 's'));
  Outer outer;
  TrafficState state{.UserUUID = kUser};
  CO_ASSERT(co_await VisionWriter(outer.out, state, &outer).WritePadding());
  EXPECT_THAT(outer.out.writes[0].substr(kFirstHeaderSize), testing::Each('\0'));
}

CO_TEST(VisionWriter, FullBuffersSurviveWhereverARecordStarts) {
  for (const size_t record_at : {0, 20, 21, 8000, 8171, 8172, 8185}) {
    for (const bool tls : {false, true}) {
      Outer outer;
      TrafficState state{.UserUUID = kUser, .IsTLS = tls};
      VisionWriter writer(outer.out, state, &outer);
      const std::string data = std::string(3 * buf::kSize, 'd').replace(record_at, 7, kApplicationData);
      for (int i = 0; i < 4; ++i) CO_ASSERT(co_await writer.Write(AsBytes(data)));
      EXPECT_TRUE(outer.out.writes.back() == data);
      outer.in.pieces.assign(outer.out.writes.begin(), outer.out.writes.end());
      EXPECT_TRUE(co_await Unpad(outer) == data + data + data + data) << record_at;
    }
  }
}

}  // namespace
}  // namespace duvu::proxy::vision

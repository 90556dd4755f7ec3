#include "duvu/common/mux/client.h"
#include "duvu/common/mux/server.h"
#include "duvu/common/signal/signal.h"
#include "duvu/common/xudp/xudp.h"
#include "duvu/core/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/support/async_test.h"
#include "tests/support/hex.h"
#include "tests/support/scripted_io.h"

namespace duvu::mux {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using transport::Link;
using transport::pipe::NewLinkPair;

net::Destination Tcp(net::Port port) { return net::TCPDestination(net::ParseAddress("1.2.3.4"), port); }
net::Destination Udp(net::Port port) { return net::UDPDestination(net::ParseAddress("1.2.3.4"), port); }

// What can be read once everything has come to rest: the data in hexadecimal, "" for nothing, or the error.
Task<std::string> Pending(const Link& link) {
  co_await Settle();
  const auto data = co_await link.Reader->ReadMultiBufferTimeout(0s);
  if (data) co_return encoding::EncodeHex(AsBytes(data->String()));
  co_return data.error() == buf::ReadTimeoutError ? "" : data.error().String();
}

Task<> Send(const Link& link, std::string hex) {
  CO_VALUE_OF(co_await link.Writer->Write(AsBytes(FromHex(hex))));
  co_await Settle();
}

CO_TEST(Frame, IsReadOrRefused) {
  const std::pair<std::string, const char*> kCases[] = {
      {"000c 0001 0100 01 01bb 01 01020304", "tcp:1.2.3.4:443 [0 0 0 0 0 0 0 0]"},
      {"0014 0001 0101 02 0035 01 01020304 0102030405060708", "udp:1.2.3.4:53 [1 2 3 4 5 6 7 8]"},
      {"0014 0001 0100 02 0035 01 01020304 0102030405060708", "udp:1.2.3.4:53 [0 0 0 0 0 0 0 0]"},
      {"0200 0001 0200 01" + std::string(2 * 507, '0'), "unknown: "},
      {"0201", "invalid metalen 513"},
      {"0003 000102", "insufficient buffer: 3"},
      {"000c 0001 0100 03 01bb 01 01020304", "unknown network type: 3"},
      {"0009 0001 0100 01 01bb 01 01", "failed to parse address and port > unexpected EOF"},
      {"0004", "unexpected EOF"},
  };
  for (const auto& [hex, expected] : kCases) {
    ScriptedReader source({FromHex(hex)});
    buf::BufferedReader in(source);
    const auto frame = co_await FrameMetadata::Unmarshal(in);
    EXPECT_THAT(frame ? Concat(frame->Target, " ", frame->GlobalID) : ErrorText(frame), HasSubstr(expected));
  }
}

CO_TEST(Frame, CarriesEachDatagramEvenAnEmptyOne) {
  RecordingWriter out;
  Writer writer(out, {.SessionID = 1}, protocol::TransferType::Packet);
  CO_VALUE_OF(co_await writer.WriteMultiBuffer({}));
  buf::MultiBuffer datagrams = buf::Buffer();
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("a")));
  datagrams.Append(buf::Buffer()).UDP = Udp(53);
  CO_VALUE_OF(co_await writer.WriteMultiBuffer(std::move(datagrams)));
  CO_VALUE_OF(co_await writer.WriteMultiBuffer(buf::Buffer()));
  EXPECT_THAT(out.writes, ElementsAre(FromHex("0004 0001 0200"),
                                      FromHex("0004 0001 0201 0000  0004 0001 0201 0001 61"
                                              "000c 0001 0201 02 0035 01 01020304 0000"),
                                      FromHex("0004 0001 0201 0000")));

  ScriptedReader source({FromHex("000c 0001 0201 02 0035 01 01020304 0000")});
  buf::BufferedReader in(source);
  const FrameMetadata frame = CO_VALUE_OF(co_await FrameMetadata::Unmarshal(in));
  buf::MultiBuffer read = CO_VALUE_OF(co_await ReadData(in, frame, protocol::TransferType::Packet));
  CO_ASSERT(read.Count() == 1);
  EXPECT_EQ(Concat("[", read.String(), "] ", *read.begin()->UDP), "[] udp:1.2.3.4:53");
}

CO_TEST(XUDP, WritesWholeFramesOrNone) {
  RecordingWriter out;
  xudp::PacketWriter writer(out, Udp(53), {1, 2, 3, 4, 5, 6, 7, 8});
  buf::MultiBuffer datagrams = buf::Buffer::FromBytes(Bytes(7527));
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("a"))).UDP = Udp(53);
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("b"))).UDP = Udp(54);
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("c")));
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("d"))).UDP =
      net::UDPDestination(net::DomainAddress(std::string(256, 'x')), 1);
  EXPECT_THAT(ErrorText(co_await writer.WriteMultiBuffer(std::move(datagrams))),
              HasSubstr("Super long domain"));
  EXPECT_THAT(out.writes,
              ElementsAre(FromHex("0014 0000 0101 02 0035 01 01020304 0102030405060708 0001 61"
                                  "000c 0000 0201 02 0036 01 01020304 0001 62  0004 0000 0201 0001 63")));
}

CO_TEST(XUDP, SkipsWhatIsNoDatagramAndReportsACut) {
  ScriptedReader source(
      {FromHex("0004 0000 0401 0001 ff  0004 0000 0200  0004 0000 0201 0000"
               "000c 0000 0203 02 0035 01 01020304 0001 61  0004 0000 0201 0001")});
  buf::BufferedReader in(source);
  xudp::PacketReader reader(in);
  const buf::Buffer datagram = CO_VALUE_OF(co_await reader.ReadMultiBuffer()).SplitFirst();
  EXPECT_EQ(Concat(datagram.String(), " ", *datagram.UDP), "a udp:1.2.3.4:53");
  EXPECT_EQ((co_await reader.ReadMultiBuffer()).error(), ErrUnexpectedEOF);
}

// Stands where the core's dispatcher does, and writes into the context as that one does.
struct MuxServer : testing::Test, features::routing::Dispatcher {
  Result<Link> Dispatch(Context ctx, const net::Destination& destination) override {
    ctx.Outbound->Target = destination;
    auto [inbound, outbound] = NewLinkPair();
    contexts.push_back(ctx);
    targets.push_back(outbound);
    return inbound;
  }
  Result<> DispatchLink(Context, const net::Destination&, Link) override { return Fail("not used"); }

  Link Connect() {
    Context ctx = instance->BaseContext();
    ctx.Outbound = std::make_shared<session::Outbound>();
    return Must(Server(*this).Dispatch(ctx, MarkerDestination()));
  }

  std::vector<Context> contexts;
  std::vector<Link> targets;
  std::unique_ptr<core::Instance> instance = Must(core::Instance::New({}));
};

CO_TEST_F(MuxServer, KeepsSessionsThatArriveTogetherApart) {
  const Link client = Connect();
  co_await Send(client,
                "000c 0001 0101 01 0001 01 01020304 0001 aa  000c 0002 0101 01 0002 01 01020304 0001 bb");
  CO_ASSERT(targets.size() == 2);
  EXPECT_EQ(contexts[0].Outbound->Target, Tcp(1));
  EXPECT_EQ(co_await Pending(targets[1]), "bb");

  co_await Send(targets[1], "cc");
  targets[1].Writer->Close();
  EXPECT_EQ(FromHex(co_await Pending(client)), FromHex("0004 0002 0201 0001 cc  0004 0002 0300"));
  co_await Send(client, "0004 0009 0201 0001 dd");
  EXPECT_EQ(co_await Pending(client), "000400090300");
}

CO_TEST_F(MuxServer, ASessionThatLosesItsIDFallsSilent) {
  const Link client = Connect();
  co_await Send(client, "000c 0001 0100 01 0001 01 01020304  000c 0001 0100 01 0002 01 01020304");
  co_await Send(client, "0004 0001 0201 0001 aa");
  EXPECT_EQ(co_await Pending(targets.at(0)), "EOF");
  EXPECT_EQ(co_await Pending(targets.at(1)), "aa");
  EXPECT_EQ(co_await Pending(client), "");
}

CO_TEST_F(MuxServer, ABadFrameEndsTheConnectionBeforeItsPayloadIsReadAsFrames) {
  for (const std::string bad : {"000c 0001 0101 02 0035 01 01020304 2001", "0004 0001 0000"}) {
    const Link client = Connect();
    co_await Send(client, bad + "000c 0002 0100 01 0007 01 01020304");
    EXPECT_EQ(co_await Pending(client), "EOF");
    for (const Context& ctx : contexts) EXPECT_NE(ctx.Outbound->Target, Tcp(7));
  }
}

CO_TEST_F(MuxServer, ASessionThatTakesNoMoreDataEndsAloneAndItsDataIsNotReadAsFrames) {
  const Link client = Connect();
  co_await Send(client, "000c 0001 0100 01 0001 01 01020304  000c 0002 0100 01 0002 01 01020304");
  CO_ASSERT(targets.size() == 2);
  targets[0].Reader->Interrupt();
  // Read as a frame, the first session's data would open a session to port 7.
  co_await Send(client, "0004 0001 0201 000e 000c 0003 0100 01 0007 01 01020304  0004 0002 0201 0001 bb");
  EXPECT_EQ(co_await Pending(targets[1]), "bb");
  EXPECT_EQ(targets.size(), 2u);
  EXPECT_THAT(co_await Pending(client), testing::StartsWith("0004000103"));
  co_await Send(targets[1], "cc");
  EXPECT_EQ(co_await Pending(client), "0004000202010001cc");
}

Task<Result<>> Flag(bool& ran) {
  ran = true;
  co_return {};
}

CO_TEST(MuxSessions, AClosedTableClosesTheSessionsThatItRefuses) {
  SessionManager sessions(NewLinkPair().Inbound);
  sessions.Close();
  auto [ours, theirs] = NewLinkPair();
  bool sent = false;
  sessions.Add(std::make_shared<Session>(1, ours, protocol::TransferType::Stream), Flag(sent));
  EXPECT_EQ(co_await Pending(theirs), "EOF");
  EXPECT_FALSE(sent);
  EXPECT_EQ(sessions.Size(), 0u);
}

Task<Result<>> Forever() {
  CO_TRY(co_await Sleep(24h));
  co_return {};
}

CO_TEST(MuxSessions, NewIDsSkipThoseInUse) {
  SessionManager sessions(NewLinkPair().Inbound);
  EXPECT_EQ(sessions.NextID(), 1);
  for (const uint16_t id : {2, 3}) {
    sessions.Add(std::make_shared<Session>(id, NewLinkPair().Inbound, protocol::TransferType::Stream),
                 Forever());
  }
  EXPECT_EQ(sessions.NextID(), 4);
  co_return;
}

CO_TEST_F(MuxServer, AFlowMovesToANewConnectionAndExpiresWithoutOne) {
  const std::string open = "0014 0000 0101 02 0035 01 01020304 0102030405060708 0001";
  const Link first = Connect(), second = Connect();
  co_await Send(first, open + "aa");
  co_await Send(second, open + "bb");
  CO_ASSERT(targets.size() == 1);
  EXPECT_EQ(co_await Pending(targets[0]), "aabb");
  co_await Send(targets[0], "cc");
  EXPECT_EQ(co_await Pending(first), "000400000300");
  EXPECT_EQ(co_await Pending(second), "0004000002010001cc");

  second.Interrupt();
  co_await AdvanceClock(59s);
  EXPECT_EQ(co_await Pending(targets[0]), "");
  co_await AdvanceClock(62s);
  EXPECT_EQ(co_await Pending(targets[0]), "EOF");
}

struct MuxClient : testing::Test {
  Link Open() {
    auto [local, session] = NewLinkPair();
    Must(manager.Dispatch(
        {.Outbound = std::make_shared<session::Outbound>(session::Outbound{.Target = Tcp(443)})}, session));
    return local;
  }

  std::vector<Link> connections;
  signal::DoneSignal hang_up;
  ClientManager manager{[this](Link link) {
                          connections.push_back(link);
                          return hang_up.Wait();
                        },
                        {.MaxConcurrency = 2, .MaxConnection = 128}};
};

CO_TEST_F(MuxClient, OpensSessionsWithTheirFirstDataAndConnectionsAsNeeded) {
  const Link eager = Open(), silent = Open(), third = Open();
  co_await Send(eager, "aa");
  co_await AdvanceClock(100ms);
  CO_ASSERT(connections.size() == 2);
  EXPECT_EQ(FromHex(co_await Pending(connections[0])),
            FromHex("000c 0001 0101 01 01bb 01 01020304 0001 aa  000c 0002 0100 01 01bb 01 01020304"));

  third.Writer->Close();
  EXPECT_THAT(co_await Pending(connections[1]), testing::EndsWith("000400010300"));
  co_await AdvanceClock(16s);
  EXPECT_EQ(co_await Pending(connections[1]), "EOF");
  EXPECT_EQ(co_await Pending(connections[0]), "");
}

CO_TEST_F(MuxClient, DeliversTheFramesThatArrivedBeforeItsConnectionEnded) {
  const Link local = Open();
  co_await Settle();
  hang_up.Close();
  co_await Send(connections.at(0), "0004 0001 0201 0002 aabb");
  EXPECT_EQ(co_await Pending(local), "aabb");
  EXPECT_EQ(co_await Pending(local), "EOF");
}

CO_TEST_F(MuxClient, ClosingEndsItsConnectionsAndSessionsAndRefusesMore) {
  const Link local = Open();
  co_await Send(local, "aa");
  co_await AdvanceClock(100ms);
  CO_ASSERT(connections.size() == 1);
  manager.Close();
  EXPECT_EQ(co_await Pending(local), "EOF");
  EXPECT_EQ(FromHex(co_await Pending(connections[0])), FromHex("000c 0001 0101 01 01bb 01 01020304 0001 aa"));
  EXPECT_EQ(co_await Pending(connections[0]), "EOF");
  auto [unused, session] = NewLinkPair();
  EXPECT_THAT(
      ErrorText(manager.Dispatch(
          {.Outbound = std::make_shared<session::Outbound>(session::Outbound{.Target = Tcp(443)})}, session)),
      HasSubstr("mux client is closed"));
}

}  // namespace
}  // namespace duvu::mux

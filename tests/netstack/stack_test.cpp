/*
 * Joins two stacks in memory and checks what comes out at the far end of TCP connections and UDP
 * flows, through loss, damage, a pausing reader and the end of a stack. In Pair, the Output of one
 * stack copies its packets into a channel, where a test can spoil them, and a task feeds that
 * channel to the Input of the other. Connections the server accepts wait in a channel of their
 * own, so a test first dials or sends from the client and then receives the server's end. One of
 * the refusal tests instead hands a lone stack packets built by hand and parses its answers, and
 * the reassembler is tested without a stack.
 */
#include "netstack/stack.h"

#include "duvu/common/async/channel.h"
#include "duvu/common/task/task.h"
#include "tests/support/async_test.h"

namespace netstack {
namespace {

using test::AdvanceClock;
using test::ErrorText;
using test::Settle;

constexpr size_t kWindow = 256 << 10;

net::Address IP(std::string_view text) { return *net::ParseIP(text); }
const net::Destination kSite4 = net::TCPDestination(IP("203.0.113.5"), 80);
const net::Destination kSite6 = net::TCPDestination(IP("2001:db8::5"), 443);

// The period of 251 is prime, so it lines up neither with powers of two nor with segment sizes: a
// full segment of 1240 bytes starts 236 further on in the cycle than the one before. Data that is
// lost, repeated or swapped therefore shows as a mismatch.
std::string Pattern(size_t size) {
  std::string text(size, 0);
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i % 251);
  return text;
}

// A stack that dials, wired to one that accepts everything.
struct Pair {
  explicit Pair(UdpFlows flows = UdpFlows::PerDestination) {
    // The client has addresses to dial from and no Accept; the server has an Accept and no
    // addresses of its own, and so takes connections to whatever address a packet names.
    client = Must(Stack::New({.Mtu = 1280,
                              .Window = kWindow,
                              .Addresses = {IP("10.0.0.1"), IP("fd00::1")},
                              .Output = Into(to_server)}));
    server =
        Must(Stack::New({.Mtu = 1280,
                         .Window = kWindow,
                         .Output = Into(to_client),
                         .Accept = [this](net::ConnectionPtr conn) { accepted.TrySend(std::move(conn)); },
                         .Flows = flows}));
    wires.Spawn(Carry(to_server, server));
    wires.Spawn(Carry(to_client, client));
  }

  // The packet is a view, so it is copied before it is queued, which also gives the tamper
  // function bytes it may change. The function is looked up for each packet, so a test can install
  // it after the handshake. Both directions run through it.
  PacketSink Into(Channel<Bytes>& wire) {
    return [this, &wire](ByteView packet) {
      EXPECT_LE(packet.size(), 1280);
      Bytes copy(packet.begin(), packet.end());
      if (tamper) tamper(copy);
      wire.TrySend(std::move(copy));
    };
  }

  // Takes the stack's pointer by reference, not the stack, because tests reset or replace a stack
  // while its wire runs. Packets that arrive while there is none are dropped.
  static Task<> Carry(Channel<Bytes>& wire, std::unique_ptr<Stack>& to) {
    while (const auto packet = co_await wire.Receive()) {
      if (to) to->Input(*packet);
    }
  }

  std::function<void(Bytes&)> tamper;
  Channel<Bytes> to_server{10000}, to_client{10000};
  Channel<net::ConnectionPtr> accepted{100};
  std::unique_ptr<Stack> client, server;
  // Declared last and so destroyed first: the carrying tasks end before the stacks and channels
  // they refer to. The stacks in turn go before the channels and the tamper function, which their
  // Output uses.
  TaskGroup wires;
};

Task<Result<>> SendAll(net::Connection& conn, std::string text) {
  return task::OnSuccess(conn.Write(AsBytes(text)), conn.CloseWrite());
}

// Reads until the stream ends, so it finishes only once the peer has closed its writing side, as
// SendAll does after the text. The texts are compared inside EXPECT_TRUE so that a failure prints
// two lengths and not a megabyte of data.
Task<Result<>> ExpectAll(net::Connection& conn, std::string expected) {
  const buf::MultiBuffer all = CO_TRY(co_await buf::ReadFrom(conn));
  EXPECT_TRUE(all.String() == expected) << all.Len() << " bytes of " << expected.size();
  co_return {};
}

// The mark is the far address of this one datagram: where the client sends it, or the source that
// the server's answer claims. Without a mark the connection's own destination counts.
buf::Buffer Datagram(std::string_view text, std::optional<net::Destination> mark = {}) {
  buf::Buffer datagram = buf::Buffer::FromBytes(AsBytes(text));
  datagram.UDP = std::move(mark);
  return datagram;
}

CO_TEST(Tcp, AnswersAfterTheRequestHasEnded) {
  Pair pair;
  for (const net::Destination& site : {kSite4, kSite6}) {
    const auto client = CO_VALUE_OF(co_await pair.client->DialTCP(site));
    const auto server = CO_VALUE_OF(co_await pair.accepted.Receive());
    EXPECT_EQ(server->LocalAddr(), site);
    EXPECT_EQ(server->RemoteAddr(), client->LocalAddr());
    // A mebibyte is four windows, so the window has to be opened again and again for it to pass.
    CO_VALUE_OF(co_await task::Run(SendAll(*client, Pattern(1 << 20)), ExpectAll(*server, Pattern(1 << 20))));
    // The client has closed its writing side only. Writing must fail from here on, while reading
    // still works after five idle minutes, when the server sends its answer.
    EXPECT_FALSE(co_await client->Write(AsBytes("late")));
    co_await AdvanceClock(5min);
    CO_VALUE_OF(co_await task::Run(SendAll(*server, Pattern(700000)), ExpectAll(*client, Pattern(700000))));
    co_await AdvanceClock(1min);
  }
}

CO_TEST(Tcp, AReaderThatPausesHoldsTheWriterBack) {
  Pair pair;
  const auto client = CO_VALUE_OF(co_await pair.client->DialTCP(kSite4));
  const auto server = CO_VALUE_OF(co_await pair.accepted.Receive());
  // Three windows of data cannot all leave the writer while nobody reads. The writer must still be
  // waiting after five minutes, and the connection must survive that pause and deliver everything
  // once the reader starts.
  const std::string data = Pattern(3 * kWindow);
  TaskGroup writer;
  writer.Spawn(SendAll(*client, data));
  co_await AdvanceClock(5min);
  EXPECT_FALSE(writer.Empty());
  CO_VALUE_OF(co_await ExpectAll(*server, data));
}

CO_TEST(Tcp, DeliversThroughLossAndDamageAlsoAfterAClose) {
  Pair pair;
  auto client = CO_VALUE_OF(co_await pair.client->DialTCP(kSite6));
  const auto server = CO_VALUE_OF(co_await pair.accepted.Receive());
  // Installed after the handshake, and counting the packets of both directions together. Packet 23
  // has a bit of its byte 23 flipped if it is longer than that, and packet 31, at 1280 bytes, is
  // cut to its first 31; when the count is a multiple of the size, nothing is left at all.
  pair.tamper = [count = 0](Bytes& packet) mutable {
    if (++count % 23 == 0) packet[count % packet.size()] ^= 0x10;
    if (count % 31 == 0) packet.resize(count % packet.size());
  };
  const std::string data = Pattern(1 << 20);
  TaskGroup ends;
  ends.Spawn([&]() -> Task<> {
    CO_VALUE_OF(co_await client->Write(AsBytes(data)));
    // Write may return before the peer has everything, so dropping the connection here must not
    // discard what is still to be sent or repeated.
    client.reset();
  });
  ends.Spawn([&]() -> Task<> { CO_VALUE_OF(co_await ExpectAll(*server, data)); });
  // Repeats wait for timers, so the clock is moved on in steps of a second until both ends are
  // done, at most 1000 times.
  for (int i = 0; i < 1000 && !ends.Empty(); ++i) co_await AdvanceClock(1s);
  EXPECT_TRUE(ends.Empty());
}

CO_TEST(Tcp, RepairsABurstOfLossesWithoutWaitingForATimer) {
  Pair pair;
  const auto client = CO_VALUE_OF(co_await pair.client->DialTCP(kSite4));
  const auto server = CO_VALUE_OF(co_await pair.accepted.Receive());
  int sent = 0;
  pair.tamper = [&](Bytes& packet) {
    // Only packets above 1000 bytes are counted, which leaves out bare acknowledgements. Of
    // numbers 301 to 359, the 19 that divide by three pass and the other 40 are emptied, so the
    // losses lie in many small gaps.
    if (packet.size() > 1000 && ++sent > 300 && sent < 360 && sent % 3 != 0) packet.clear();
  };
  // A packet of 1280 bytes less 40 for the IPv4 and TCP headers carries 1240, so this makes 1000
  // full segments.
  const std::string data = Pattern(1000 * 1240);
  CO_VALUE_OF(co_await task::Run(SendAll(*client, data), ExpectAll(*server, data)));
  // A time-out would have repeated what had arrived, too.
  EXPECT_LE(sent, 1000 + 45);
}

// Both pairs use the same client addresses and dial the same site, so state shared between stacks
// would mix up their connections.
CO_TEST(Tcp, StacksWithEqualAddressesKeepApart) {
  Pair first, second;
  const auto doomed = CO_VALUE_OF(co_await first.client->DialTCP(kSite4));
  const auto client = CO_VALUE_OF(co_await second.client->DialTCP(kSite4));
  const auto orphan = CO_VALUE_OF(co_await first.accepted.Receive());
  const auto server = CO_VALUE_OF(co_await second.accepted.Receive());

  first.server.reset();
  // A connection may outlive its stack: the local end reports an abort, and the far end a reset,
  // which must have crossed the wire while the stack was going down. The second pair notices
  // nothing.
  EXPECT_EQ((co_await orphan->ReadMultiBuffer()).error().Code(), std::errc::connection_aborted);
  EXPECT_EQ((co_await doomed->ReadMultiBuffer()).error().Code(), std::errc::connection_reset);
  CO_VALUE_OF(co_await task::Run(SendAll(*client, "still here"), ExpectAll(*server, "still here")));
}

CO_TEST(Tcp, DialsFailCleanly) {
  Pair pair;
  // The server was made without addresses, so it has none to dial from.
  EXPECT_EQ((co_await pair.server->DialTCP(kSite4)).error().Code(), std::errc::network_unreachable);
  // The new server owns the address of kSite4 but has no Accept, so it refuses a dial there. For
  // kSite6, which is not its address, it stays silent, and that dial ends by its timeout.
  pair.server = Must(Stack::New({.Addresses = {kSite4.Address}, .Output = pair.Into(pair.to_client)}));
  EXPECT_EQ((co_await pair.client->DialTCP(kSite4)).error().Code(), std::errc::connection_refused);
  EXPECT_TRUE((co_await WithTimeout(1ms, pair.client->DialTCP(kSite6))).error().Is(ErrDeadlineExceeded));

  TaskGroup dial;
  dial.Spawn([&]() -> Task<> { EXPECT_FALSE(co_await pair.client->DialTCP(kSite6)); });
  co_await Settle();
  // The dial is still waiting for an answer when its stack goes away. It must then fail, or the
  // Join below would never return.
  pair.client.reset();
  CO_VALUE_OF(co_await dial.Join());
}

CO_TEST(Udp, FragmentsGoBothWaysAndEachDestinationIsAFlow) {
  Pair pair;
  const auto client = CO_VALUE_OF(pair.client->DialUDP(net::UDPDestination(kSite4.Address, 53)));
  for (const net::Address& host : {kSite4.Address, kSite6.Address}) {
    const net::Destination site = net::UDPDestination(host, 53);
    // At 8191 bytes the datagram is far above the 1280 a packet may have, so it crosses in
    // fragments, and so does the echo. The mark overrides the address that was dialled, even with
    // one of the other family.
    CO_VALUE_OF(co_await client->WriteMultiBuffer(Datagram(Pattern(8191), site)));
    const auto server = CO_VALUE_OF(co_await pair.accepted.Receive());
    EXPECT_EQ(server->LocalAddr(), site);
    CO_VALUE_OF(co_await server->WriteMultiBuffer(CO_VALUE_OF(co_await server->ReadMultiBuffer())));
    const buf::Buffer answer = CO_VALUE_OF(co_await client->ReadMultiBuffer()).SplitFirst();
    EXPECT_TRUE(answer.String() == Pattern(8191));
    EXPECT_EQ(answer.UDP, site);
  }
}

CO_TEST(Udp, AFlowPerSourceAnswersFromAnyAddress) {
  Pair pair(UdpFlows::PerSource);
  const net::Destination first = net::UDPDestination(kSite4.Address, 1);
  const net::Destination other = net::UDPDestination(IP("192.0.2.9"), 2);
  const auto client = CO_VALUE_OF(pair.client->DialUDP(first));
  // A datagram to a multicast address must open no flow: the first connection accepted below
  // starts with "a", which was sent after it.
  CO_VALUE_OF(co_await client->WriteMultiBuffer(Datagram("all", net::UDPDestination(IP("239.1.1.1"), 1))));
  CO_VALUE_OF(co_await client->WriteMultiBuffer(Datagram("a")));
  const auto server = CO_VALUE_OF(co_await pair.accepted.Receive());
  EXPECT_EQ(CO_VALUE_OF(co_await server->ReadMultiBuffer()).String(), "a");
  // With one flow per source, a datagram to another address arrives on the same connection, and
  // its mark tells where it was going.
  CO_VALUE_OF(co_await client->WriteMultiBuffer(Datagram("b", other)));
  EXPECT_EQ(CO_VALUE_OF(co_await server->ReadMultiBuffer()).SplitFirst().UDP, other);

  const net::Destination name = net::UDPDestination(net::DomainAddress("site.test"), 1);
  // An answer marked with an IP address comes from that address. A domain name cannot be a
  // packet's source, so that answer comes from the flow's first destination.
  for (const auto& [mark, source] : {std::pair(other, other), std::pair(name, first)}) {
    CO_VALUE_OF(co_await server->WriteMultiBuffer(Datagram("c", mark)));
    EXPECT_EQ(CO_VALUE_OF(co_await client->ReadMultiBuffer()).SplitFirst().UDP, source);
  }
  pair.server.reset();
  EXPECT_EQ(ErrorText(co_await server->ReadMultiBuffer()), ErrClosedConnection.String());
}

// A packet as a program sends it into the adapter, from fd00::2 or 10.0.0.2 by the destination's family.
Bytes PacketTo(const net::Address& to, Protocol protocol, ByteView payload) {
  Bytes packet;
  // The sink keeps only the last packet it is given, so the payload has to fit into one packet of
  // 1280 bytes. It must be filled in before Send, which completes the packet.
  PacketWriter writer(1280, [&](ByteView bytes) { packet.assign(bytes.begin(), bytes.end()); });
  std::ranges::copy(payload, writer.Payload(payload.size()).begin());
  writer.Send(IP(to.IsIPv6() ? "fd00::2" : "10.0.0.2").IP(), to.IP(), protocol);
  return packet;
}

// From port 40000 to 443, with zeros for the checksum.
Bytes Segment(uint8_t flags, uint32_t seq, uint32_t ack, std::string_view data = "") {
  Bytes segment = {0x9c, 0x40, 0x01, 0xbb};
  for (const uint32_t number : {seq, ack}) std::ranges::copy(BigEndian(number), std::back_inserter(segment));
  // The byte 0x50 gives a header of five 32-bit words, which is 20 bytes without options. After
  // the flags come the largest window, the checksum and the urgent pointer.
  segment.insert(segment.end(), {0x50, flags, 0xff, 0xff, 0, 0, 0, 0});
  segment.insert(segment.end(), data.begin(), data.end());
  return segment;
}

CO_TEST(Refusal, EachIPv6PacketIsAnsweredAtOnceAndIPv4IsCarried) {
  std::vector<Bytes> sent;
  const auto stack =
      Must(Stack::New({.Output = [&](ByteView packet) { sent.emplace_back(packet.begin(), packet.end()); },
                       .Accept = [](net::ConnectionPtr) { ADD_FAILURE() << "accepted"; },
                       .RefuseIPv6 = true}));
  // A UDP header from port 40000 to 53 whose length of 13 is its own 8 bytes and the 5 of "hello".
  const Bytes datagram = {0x9c, 0x40, 0, 53, 0, 13, 0, 0, 'h', 'e', 'l', 'l', 'o'};
  const Bytes echo = {128, 0, 0, 0, 0, 1, 0, 1};
  // A SYN with sequence 1000 is answered by a reset that acknowledges 1001, as the SYN counts for
  // one. A segment that acknowledges 5000 gets a bare reset with sequence 5000. Resets, ICMPv6
  // errors and neighbour solicitations get no answer, and the rest an ICMPv6 error.
  const struct {
    Bytes packet;
    std::optional<Protocol> answer;
    uint8_t flags = 0;
    uint32_t seq = 0, ack = 0;
    bool has_checksum = true;
  } cases[] = {
      {PacketTo(kSite6.Address, Protocol::TCP, Segment(0x02, 1000, 0)), Protocol::TCP, 0x14, 0, 1001},
      {PacketTo(kSite6.Address, Protocol::TCP, Segment(0x19, 7, 5000, "data")), Protocol::TCP, 0x04, 5000, 0},
      {PacketTo(kSite6.Address, Protocol::TCP, Segment(0x14, 7, 5000)), std::nullopt},
      {PacketTo(kSite6.Address, Protocol::UDP, datagram), Protocol::ICMPv6},
      {PacketTo(kSite6.Address, Protocol::ICMPv6, echo), Protocol::ICMPv6},
      {PacketTo(kSite6.Address, Protocol::ICMPv6, Bytes{1, 4, 0, 0, 0, 0, 0, 0}), std::nullopt},
      {PacketTo(kSite6.Address, Protocol::ICMPv6, Bytes{135, 0, 0, 0, 0, 0, 0, 0}), std::nullopt},
      {PacketTo(kSite6.Address, Protocol{50}, Bytes(8)), Protocol::ICMPv6, 0, 0, 0, false},
  };
  for (const auto& [packet, answer, flags, seq, ack, has_checksum] : cases) {
    sent.clear();
    stack->Input(packet);
    Bytes damaged = packet;
    damaged.back() ^= 1;
    // The damaged copy goes in before the count is taken, so an answer to it would show as a
    // second packet. Protocol 50 is left out because the stack has no checksum to test there.
    if (has_checksum) stack->Input(damaged);
    co_await Settle();
    CO_ASSERT(sent.size() == (answer ? 1u : 0u));
    if (!answer) continue;
    const Packet reply = ParsePacket(sent[0]).value();
    EXPECT_TRUE(std::ranges::equal(reply.source, kSite6.Address.IP()));
    EXPECT_TRUE(std::ranges::equal(reply.destination, IP("fd00::2").IP()));
    EXPECT_EQ(reply.protocol, *answer);
    // Summed with its checksum in place, an intact payload gives zero.
    EXPECT_EQ(PayloadChecksum(reply), 0);
    if (answer == Protocol::TCP) {
      // The ports come back swapped, 443 before 40000.
      EXPECT_EQ(Bytes(reply.payload.begin(), reply.payload.begin() + 4), (Bytes{0x01, 0xbb, 0x9c, 0x40}));
      EXPECT_EQ(LoadBigEndian<uint32_t>(reply.payload.subspan(4)), seq);
      EXPECT_EQ(LoadBigEndian<uint32_t>(reply.payload.subspan(8)), ack);
      EXPECT_EQ(reply.payload[13], flags);
    } else {
      // Type 1 with code 1 is ICMPv6's "destination unreachable, administratively prohibited". The
      // refused packet follows whole after the 8 bytes of header.
      EXPECT_EQ(reply.payload[0], 1);
      EXPECT_EQ(reply.payload[1], 1);
      EXPECT_TRUE(std::ranges::equal(reply.payload.subspan(8), packet));
    }
  }

  sent.clear();
  stack->Input(PacketTo(kSite4.Address, Protocol::TCP, Segment(0x02, 1000, 0)));
  co_await Settle();
  CO_ASSERT(sent.size() == 1);
  // 0x12 is SYN with ACK: the IPv4 handshake goes ahead. It is never completed, so Accept must not
  // be called.
  EXPECT_EQ(ParsePacket(sent[0])->payload[13], 0x12);
}

CO_TEST(Refusal, ADialToARefusingStackFailsAtOnce) {
  Pair pair;
  pair.server = Must(Stack::New({.Output = pair.Into(pair.to_client),
                                 .Accept = [](net::ConnectionPtr) { ADD_FAILURE() << "accepted"; },
                                 .RefuseIPv6 = true}));
  // The short timeout tells a refusal from silence, which would end as an exceeded deadline.
  EXPECT_EQ((co_await WithTimeout(1ms, pair.client->DialTCP(kSite6))).error().Code(),
            std::errc::connection_refused);
}

TEST(Reassembler, TakesAnyOrderAndRefusesContradictions) {
  struct Piece {
    size_t offset, size;
    bool more;
  };
  // The first case has a repeated piece and still gives 20 bytes. The others have an overlap, a
  // gap from 8 to 16, a piece beyond the end at 12, and an end at 65612, more than the 65535 an IP
  // packet can hold.
  const struct {
    std::vector<Piece> pieces;
    bool completes;
  } cases[] = {
      {{{16, 4, false}, {0, 8, true}, {0, 8, true}, {8, 8, true}}, true},
      {{{0, 16, true}, {8, 8, true}, {16, 4, false}}, false},
      {{{0, 8, true}, {16, 4, false}}, false},
      {{{8, 4, false}, {16, 8, true}, {0, 8, true}}, false},
      {{{0, 65512, true}, {65512, 100, false}}, false},
  };
  const std::string text = Pattern(70000);
  for (const auto& [pieces, completes] : cases) {
    Reassembler reassembler;
    std::optional<Bytes> whole;
    for (const auto& [offset, size, more] : pieces) {
      // Only the result of the last Add is kept, so a packet must become whole with its last
      // piece. All pieces share the number 7 and the addresses, and so belong together.
      whole = reassembler.Add({kSite4.Address.IP(), kSite4.Address.IP(), Protocol::UDP,
                               AsBytes(text).subspan(offset, size), FragmentPlace{7, offset, more}});
    }
    EXPECT_EQ(whole ? AsText(*whole) : "", completes ? Pattern(20) : "");
  }
}

}  // namespace
}  // namespace netstack

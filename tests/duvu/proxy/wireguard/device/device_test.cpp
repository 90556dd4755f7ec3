/*
 * Plays WireGuard devices against each other on the simulated network and clock of network.h. A
 * packet written to one node starts a handshake if there is no session, Run carries the datagrams
 * and fires the timers, and the tests then look at what was delivered and at the history of what
 * was sent, lost or not. Most use a fixture in which node 1 writes first and so becomes the
 * initiator towards node 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "duvu/common/encoding/hex.h"
#include "tests/duvu/proxy/wireguard/device/network.h"

namespace duvu::proxy::wireguard::device {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

bool Everything(const Flight&) { return true; }
bool Nothing(const Flight&) { return false; }

struct TwoDevices : testing::Test {
  void Connect() {
    a.Write(IPv4Packet(1, 2));
    net.Run();
    ASSERT_THAT(b.delivered, SizeIs(1));
    b.delivered.clear();
  }

  // The datagram that `a` makes of a packet, kept from `b`.
  Flight Intercept(ByteView packet) {
    // Needs a session, so call Connect first: without one the last datagram in the history would
    // not be this packet. Clearing under_way withholds it, yet its counter is spent.
    a.Write(packet);
    net.under_way.clear();
    return net.history.back();
  }

  void TalkFor(std::chrono::seconds duration) {
    for (; duration > 0s; --duration) {
      a.Write(IPv4Packet(1, 2));
      b.Write(IPv4Packet(2, 1));
      net.Run(1s);
    }
  }

  Network net;
  const TimePoint start = net.now;
  Node& a = net.Add(1, SettingsOf(1, {2}));
  Node& b = net.Add(2, SettingsOf(2, {1, 3}));
};

TEST_F(TwoDevices, CarryBothFamiliesInOrderAcrossTheFirstHandshake) {
  EXPECT_THAT(net.history, IsEmpty());
  a.Write(IPv4Packet(1, 2, 21));
  a.Write(IPv6Packet(1, 2, 1420));
  net.Run();
  b.Write(IPv6Packet(2, 1, 41));
  net.Run();
  EXPECT_THAT(b.delivered, ElementsAre(IPv4Packet(1, 2, 21), IPv6Packet(1, 2, 1420)));
  EXPECT_THAT(a.delivered, ElementsAre(IPv6Packet(2, 1, 41)));
  EXPECT_THAT(net.Sent<Initiation>(1), SizeIs(1));
}

TEST_F(TwoDevices, AnswerAnInitiationRecordedFromATestPeer) {
  const Bytes recorded = Must(encoding::DecodeHex(
      "01000000f49489d03351ee262064360c7c22f490ad3e4bb1eaff2eb29128d34a5eea98a9d9e11721e3962e8cb043eee81cb6"
      "09e2ced81f31dd2a84ab11816e1c3450416ba3a613cb5bfd6ccf35fc6f14a6e3418a8d2e2b9dcbe8c932254e368f8452c78f"
      "569c7302865879f4d0f29beb4815bcf4a8d66f549062c85caf16dce22583e7a900000000000000000000000000000000"));
  // Two nodes that shared a mistake in keys or layout would still understand each other; bytes
  // recorded elsewhere show it.
  b.Receive({.from = 1, .bytes = recorded});
  EXPECT_THAT(net.Sent<Response>(2), SizeIs(1));
}

TEST_F(TwoDevices, PadToSixteenBytesButNotPastTheMtu) {
  Connect();
  // The 32 bytes on top are a 16-byte header and a 16-byte tag. 1409 would round up to 1424 and is
  // held at the MTU of 1420.
  for (const auto [size, padded] : {std::pair(20u, 32u), {32, 32}, {33, 48}, {1409, 1420}, {1420, 1420}}) {
    EXPECT_THAT(Intercept(IPv4Packet(1, 2, size)).bytes, SizeIs(padded + 32)) << size;
  }
}

TEST_F(TwoDevices, TakeReorderedPacketsOnceAndForgedOnesNever) {
  Connect();
  const Flight first = Intercept(IPv4Packet(1, 2, 30));
  const Flight second = Intercept(IPv4Packet(1, 2, 31));
  // Flips a bit in each byte and tries each shorter length. These must not mark the counter as
  // used either, or the genuine datagrams below would be refused.
  for (size_t i = 0; i < first.bytes.size(); ++i) {
    Flight changed = first;
    changed.bytes[i] ^= 0x40;
    b.Receive(changed);
    changed = first;
    changed.bytes.resize(i);
    b.Receive(changed);
  }
  for (const Flight& flight : {second, first, second, first}) b.Receive(flight);
  EXPECT_THAT(b.delivered, ElementsAre(IPv4Packet(1, 2, 31), IPv4Packet(1, 2, 30)));
}

TEST_F(TwoDevices, KeepEachPeerToItsOwnAddresses) {
  Connect();
  // Node 1 will send both, since the destination is right; node 2 must drop them because source 3
  // belongs to its other peer and source 9 to none.
  a.Write(IPv4Packet(3, 2));
  a.Write(IPv6Packet(9, 2));
  net.Run();
  EXPECT_THAT(b.delivered, IsEmpty());

  net.history.clear();
  a.Write(IPv4Packet(1, 9));
  // Too short to hold an IPv4 header, so there is no destination to look up.
  a.Write(Bytes{0x45, 0});
  EXPECT_THAT(net.history, IsEmpty());
}

TEST_F(TwoDevices, RoamOnAuthenticMessagesOnly) {
  Connect();
  Flight replayed = net.history.back();
  Flight forged = Intercept(IPv4Packet(1, 2));
  Flight old_initiation = net.Sent<Initiation>(1).at(0);
  forged.bytes.back() ^= 1;
  net.Run(1s);
  // A used counter, a broken tag and an old handshake: none may move the endpoint of node 1 to 66,
  // nor draw a second response.
  for (Flight flight : {replayed, forged, old_initiation}) {
    flight.from = 66;
    b.Receive(flight);
  }
  EXPECT_THAT(net.Sent<Response>(2), SizeIs(1));
  b.Write(IPv4Packet(2, 1));
  EXPECT_EQ(net.history.back().to, 1);

  a.place = 7;
  a.Write(IPv4Packet(1, 2));
  net.Run();
  b.Write(IPv4Packet(2, 1));
  EXPECT_EQ(net.history.back().to, 7);
}

TEST_F(TwoDevices, ResponderWaitsUntilTheInitiatorHasUsedTheSession) {
  // Lets the handshake through but loses the data, so node 2 has a session that node 1 has not yet
  // confirmed. Its packet waits until the first data arrives.
  net.loses = [](const Flight& flight) { return flight.bytes[0] == TransportHeader::kType[0]; };
  a.Write(IPv4Packet(1, 2));
  net.Run();
  net.loses = Nothing;
  b.Write(IPv4Packet(2, 1));
  net.Run(1s);
  EXPECT_THAT(net.Sent<TransportHeader>(2), IsEmpty());
  a.Write(IPv4Packet(1, 2));
  net.Run();
  EXPECT_THAT(a.delivered, SizeIs(1));
}

TEST_F(TwoDevices, ForgedResponseDoesNotSpoilTheHandshake) {
  a.Write(IPv4Packet(1, 2));
  b.Receive(net.history.back());
  // The initiation was handed over directly above, so it is taken off the wire; the genuine
  // response stays there for Run to deliver after the forged one.
  net.under_way.pop_front();
  Flight forged = net.history.back();
  forged.bytes[20] ^= 1;
  // Signed anew with the key of node 1, the forgery passes the MAC check and fails only inside the
  // handshake, whose state must survive that.
  MacWriter(SettingsOf(2, {1}).peers[0].public_key).Sign(forged.bytes, net.now);
  a.Receive(forged);
  net.Run();
  EXPECT_THAT(b.delivered, SizeIs(1));
}

TEST_F(TwoDevices, RetryEveryFiveSecondsThenGiveUpAndForgetThePackets) {
  net.loses = Everything;
  a.Write(IPv4Packet(1, 2, 99));
  net.Run(1h);
  const auto tries = net.Sent<Initiation>(1);
  for (size_t i = 1; i < tries.size(); ++i) {
    EXPECT_GE(tries[i].sent - tries[i - 1].sent, 5s);
    EXPECT_LT(tries[i].sent - tries[i - 1].sent, 5334ms);
  }
  EXPECT_GT(tries.back().sent - start, 84s);
  EXPECT_LT(tries.back().sent - start, 90s);

  net.loses = Nothing;
  // Connect expects exactly one delivery, so it fails if the 99-byte packet is still waiting.
  Connect();
}

TEST_F(TwoDevices, KeepOnlyTheNewestWaitingPackets) {
  // One packet more than fits, in sizes from 20 up: the 20-byte one is pushed out and 21 comes
  // first.
  for (size_t i = 0; i <= Peer::kMaxWaiting; ++i) a.Write(IPv4Packet(1, 2, 20 + i));
  net.Run();
  ASSERT_THAT(b.delivered, SizeIs(Peer::kMaxWaiting));
  EXPECT_THAT(b.delivered[0], SizeIs(21));
}

TEST_F(TwoDevices, AcknowledgeAfterTenSecondsAndThenFallSilent) {
  Connect();
  net.history.clear();
  net.Run(1h);
  // Node 2 received data and had nothing to send, so after 10 s it sends an empty message, 16
  // bytes of header and 16 of tag. That one must not be acknowledged in turn, or the two would
  // never fall silent.
  ASSERT_THAT(net.history, SizeIs(1));
  EXPECT_EQ(net.history[0].from, 2);
  EXPECT_EQ(net.history[0].sent - start, 10s);
  EXPECT_THAT(net.history[0].bytes, SizeIs(32));
  EXPECT_EQ(a.wake_at, TimePoint::max());
}

TEST_F(TwoDevices, RecoverWhenThePeerHasRestarted) {
  Connect();
  // The old node gives up its place, so datagrams to 2 now reach the restarted one. Its 10 s
  // acknowledgement has to be lost as well, or node 1 would take its peer for alive and not start
  // over after 15 s.
  b.place = 0;
  net.loses = [](const Flight& flight) { return flight.from == 0; };
  Node& restarted = net.Add(2, SettingsOf(2, {1}));
  net.Run(14999ms);
  EXPECT_THAT(net.Sent<Initiation>(1), SizeIs(1));
  net.Run(335ms);
  a.Write(IPv4Packet(1, 2));
  net.Run();
  EXPECT_THAT(restarted.delivered, SizeIs(1));
}

TEST_F(TwoDevices, InitiatorAloneRekeysEveryTwoMinutesWithoutLoss) {
  Connect();
  // Both are sealed with the first session at 0 s. At 179 s that session still opens one, though a
  // newer session exists since 120 s; at 180 s it has expired. Hence 500 + 1 deliveries at node 2,
  // and initiations at 0, 120, 240, 360 and 480 s.
  const Flight late = Intercept(IPv4Packet(1, 2, 77));
  const Flight too_late = Intercept(IPv4Packet(1, 2, 78));
  TalkFor(179s);
  b.Receive(late);
  TalkFor(1s);
  b.Receive(too_late);
  TalkFor(320s);
  EXPECT_THAT(a.delivered, SizeIs(500));
  EXPECT_THAT(b.delivered, SizeIs(501));
  ASSERT_THAT(net.Sent<Initiation>(1), SizeIs(5));
  EXPECT_EQ(net.Sent<Initiation>(1)[4].sent - start, 480s);
  EXPECT_THAT(net.Sent<Initiation>(2), IsEmpty());
}

TEST_F(TwoDevices, InitiatorRekeysOnReceivingNearTheEndOfTheSession) {
  Connect();
  // Node 1 has nothing to send, so it is the arrival at 165 s, 15 s before the session ends, that
  // makes it renew.
  net.Run(165s);
  b.Write(IPv4Packet(2, 1));
  net.Run();
  EXPECT_THAT(net.Sent<Initiation>(1), SizeIs(2));
}

TEST_F(TwoDevices, NeverSealWithAnExpiredSession) {
  Connect();
  net.Run(180s);
  // Removes the acknowledgement sent at 10 s, which would count as a transport message below.
  net.history.clear();
  b.Write(IPv4Packet(2, 1));
  EXPECT_THAT(net.Sent<TransportHeader>(2), IsEmpty());
  net.Run();
  EXPECT_THAT(a.delivered, SizeIs(1));
}

TEST_F(TwoDevices, BeginningAtOnceStillRenewsInTime) {
  TalkFor(125s);
  EXPECT_THAT(a.delivered, SizeIs(125));
  EXPECT_THAT(b.delivered, SizeIs(125));
  // Both write before anything is carried, which makes two initiations at the start; a third shows
  // that the session was renewed after 120 s.
  EXPECT_GT(net.Sent<Initiation>(1).size() + net.Sent<Initiation>(2).size(), 2u);
}

TEST_F(TwoDevices, UnderLoadAnswerOnlyThoseWhoReturnACookie) {
  Node& stranger = net.Add(66, SettingsOf(66, {2}));
  stranger.Write(IPv4Packet(66, 2));
  const Flight flood = net.history.back();
  const auto flood_now = [&] {
    for (int i = 0; i <= HandshakeGate::kCalmPerSecond; ++i) b.Receive(flood);
  };
  stranger.place = 0;
  flood_now();
  a.Write(IPv4Packet(1, 2));
  net.Run();
  EXPECT_EQ(net.Sent<CookieReply>(2).back().to, 1);
  EXPECT_THAT(net.Sent<Response>(2), IsEmpty());

  net.Run(4999ms);
  // Load is measured over a short time, so the flood is repeated just before the retry, which is
  // due 5 to 5.334 s after the first try. That retry is recorded but not delivered, which leaves
  // it to be presented by hand.
  flood_now();
  net.loses = [](const Flight& flight) { return flight.from == 1; };
  net.Run(400ms);
  net.loses = Nothing;
  const Flight with_cookie = net.Sent<Initiation>(1).at(1);
  // The cookie is bound to the address it was given to: from 67 the same bytes earn just another
  // cookie reply, from 1 they are admitted.
  Flight stolen = with_cookie;
  stolen.from = 67;
  b.Receive(stolen);
  EXPECT_EQ(net.Sent<CookieReply>(2).back().to, 67);
  b.Receive(with_cookie);
  net.Run();
  EXPECT_THAT(b.delivered, SizeIs(1));
}

TEST(Device, AnswersNobodyWhoLacksAKey) {
  Network net;
  Settings server = SettingsOf(2, {1, 3});
  server.peers[0].preshared_key[0] = server.peers[1].preshared_key[0] = 1;
  Settings right = SettingsOf(3, {2});
  right.peers[0].preshared_key[0] = 1;
  Settings mistaken = SettingsOf(4, {5});
  // Addressed to node 2 but signed for the key of node 5, so it fails at the first MAC. Node 6
  // signs correctly but is no peer of node 2. The history then holds their two initiations and no
  // answer.
  mistaken.peers[0].endpoint = std::make_shared<Place>(2);

  Node& b = net.Add(2, server);
  net.Add(4, mistaken).Write(IPv4Packet(4, 5));
  net.Add(6, SettingsOf(6, {2})).Write(IPv4Packet(6, 2));
  net.Run();
  EXPECT_THAT(net.history, SizeIs(2));

  // Node 1 is a known peer but lacks the preshared key, so its packet must not arrive even with 20
  // s of retries.
  net.Add(1, SettingsOf(1, {2})).Write(IPv4Packet(1, 2));
  net.Add(3, right).Write(IPv4Packet(3, 2));
  net.Run(20s);
  EXPECT_THAT(b.delivered, ElementsAre(IPv4Packet(3, 2)));
}

TEST(Device, PersistentKeepaliveConnectsAtOnceAndOutlastsAnOutage) {
  Network net;
  Settings client = SettingsOf(1, {2});
  client.peers[0].persistent_keepalive = 25s;
  Settings server = SettingsOf(2, {1});
  server.peers[0].endpoint = nullptr;
  Node& b = net.Add(2, server);
  // Without an endpoint nothing can be sent; the packet waits until the client makes contact and
  // is its one delivery.
  b.Write(IPv4Packet(2, 1));
  EXPECT_THAT(net.history, IsEmpty());

  Node& a = net.Add(1, client);
  net.Run(110s);
  EXPECT_THAT(a.delivered, SizeIs(1));
  EXPECT_THAT(net.Sent<TransportHeader>(1),
              SizeIs(6));  // at 0, 10 (the acknowledgement), 35, 60, 85 and 110 s

  net.loses = Everything;
  net.Run(1h);
  net.loses = Nothing;
  net.history.clear();
  // A keepalive interval of 25 s and one retry gap of under 5.334 s together stay below 31 s.
  net.Run(31s);
  EXPECT_THAT(net.Sent<Response>(2), SizeIs(1));
}

}  // namespace
}  // namespace duvu::proxy::wireguard::device

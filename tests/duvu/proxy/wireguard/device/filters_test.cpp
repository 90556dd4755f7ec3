/*
 * Tests the three filters that a device relies on, each without a device: the replay window
 * against a plain set of counters, the address table by longest prefix, and the handshake gate
 * through calm, load and an expired cookie.
 */
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "tests/duvu/proxy/wireguard/device/network.h"

namespace duvu::proxy::wireguard::device {
namespace {

TEST(ReplayWindow, AgreesWithASetOfAllCounters) {
  std::mt19937_64 random(1);
  ReplayWindow window;
  std::set<uint64_t> seen;
  uint64_t highest = 0;
  for (int step = 0; step < 100000; ++step) {
    // Mostly small steps ahead; each thousandth step may leap up to three windows. 999 % 4 is 3,
    // so those steps do use this value.
    const uint64_t ahead = highest + random() % (step % 1000 == 999 ? 3 * ReplayWindow::kSize : 70);
    // Reaches past the far edge of the window; the min keeps the unsigned subtraction from
    // wrapping below zero.
    const uint64_t behind = highest - std::min(highest, random() % (ReplayWindow::kSize + 130));
    const uint64_t counter = step % 4 == 3 ? ahead : behind;
    const bool fresh = !seen.contains(counter) && counter + ReplayWindow::kSize >= highest;
    ASSERT_EQ(window.IsFresh(counter), fresh) << counter << " after " << highest;
    if (!fresh) continue;
    window.Record(counter);
    seen.insert(counter);
    highest = std::max(highest, counter);
  }
}

TEST(AllowedIps, LongestPrefixWinsAndTheLastClaimHolds) {
  AllowedIps table;
  table.Assign(Bytes{10, 1, 2, 3}, 32, 3);
  table.Assign(Bytes{10, 9, 9, 9}, 8, 1);
  table.Assign(Bytes{10, 1, 0, 0}, 17, 9);
  table.Assign(Bytes{10, 1, 0, 0}, 17, 2);
  EXPECT_EQ(table.Find(Bytes{10, 1, 2, 3}), 3u);
  EXPECT_EQ(table.Find(Bytes{10, 1, 127, 255}), 2u);
  EXPECT_EQ(table.Find(Bytes{10, 1, 128, 0}), 1u);
  EXPECT_EQ(table.Find(Bytes{11, 0, 0, 0}), std::nullopt);

  table.Assign(Bytes(4), 0, 0);
  EXPECT_EQ(table.Find(Bytes{11, 0, 0, 0}), 0u);
  // Sixteen bytes make an IPv6 address, which the IPv4 default route must not catch.
  EXPECT_EQ(table.Find(Bytes(16, 10)), std::nullopt);
}

TEST(HandshakeGate, RationsEachAddressUnderLoadAndLetsCookiesExpire) {
  using enum HandshakeGate::Verdict;
  const Key key{1};
  HandshakeGate gate(key);
  MacWriter writer(key);
  const Place place(1);
  Initiation initiation{};
  // A view of the initiation itself, so what Sign writes here shows in its fields.
  const ByteSpan message = WireBytes(initiation);
  TimePoint now{1h};
  const auto load = [&] {
    for (int i = 0; i < HandshakeGate::kCalmPerSecond; ++i) gate.Judge(message, Place(66), now);
  };

  EXPECT_EQ(gate.Judge(message, place, now), kDrop);
  writer.Sign(message, now);
  load();
  ASSERT_EQ(gate.Judge(message, place, now), kDemandCookie);
  writer.Accept(gate.Demand(message, {}, place), now);
  writer.Sign(message, now);
  for (int i = 0; i < HandshakeGate::kPerAddressPerSecond; ++i)
    EXPECT_EQ(gate.Judge(message, place, now), kAdmit);
  EXPECT_EQ(gate.Judge(message, place, now), kDrop);

  // The message still carries its old cookie MAC, which no longer counts. The writer drops the
  // cookie too and signs with an empty mac2, which is enough once the load has passed.
  now += 120s;
  load();
  EXPECT_EQ(gate.Judge(message, place, now), kDemandCookie);
  writer.Sign(message, now);
  EXPECT_EQ(initiation.macs.mac2, Mac{});
  EXPECT_EQ(gate.Judge(message, place, now + 2s), kAdmit);
}

}  // namespace
}  // namespace duvu::proxy::wireguard::device

#include "duvu/common/protocol/bittorrent/sniff.h"

#include <gtest/gtest.h>

#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/protocol/http/sniff.h"
#include "duvu/common/protocol/quic/sniff.h"
#include "duvu/common/protocol/tls/sniff.h"

namespace duvu::protocol {
namespace {

// Spelled out: on Windows the sentinel is made after this file's own constants.
const std::string kMore = "not enough information for making a decision";

std::string Answer(const Result<SniffHeader>& result) {
  if (result) return result->protocol + " " + result->domain;
  EXPECT_EQ(result.error() == ErrNotEnoughInfo, result.error().String().contains(kMore));
  return result.error().String();
}

Bytes Hex(std::string_view text) { return Must(encoding::DecodeHex(text)); }

Bytes operator+(Bytes front, ByteView back) {
  Append(front, back);
  return front;
}

Bytes Prefixed(ByteView data) { return Bytes() + BigEndian(static_cast<uint16_t>(data.size())) + data; }

Bytes HelloWith(ByteView extensions) {
  return Hex("010000000303") + Bytes(32) +
         Hex("00"
             "00021301"
             "0100") +
         Prefixed(extensions);
}

Bytes Hello(std::string_view name) {
  return HelloWith(Hex("00170000"
                       "0000") +
                   Prefixed(Prefixed(Hex("07000178"
                                         "00") +
                                     Prefixed(AsBytes(name)))));
}

TEST(SniffHTTP, TrustsOnlyACompleteHostLineOfTheHead) {
  const std::pair<std::string, std::string> cases[] = {
      {"GE", kMore},
      {"abcdef", kMore},
      {"abcdefg", "not an HTTP method"},
      {"get / HTTP/1.1\nhOST: Example.COM:8080\n\n", "http1 example.com"},
      {"GET / HTTP/1.1\r\nHost: a.test\r\nHost: b.test\r\n", "http1 b.test"},
      {"GET / HTTP/1.1\r\nHost: 10.0.0.1\r\n", "http1 10.0.0.1"},
      {"POST / HTTP/1.1\r\nHost: a.test\r\n\r\nHost: body.test\r\n", "http1 a.test"},
      {"POST / HTTP/1.1\r\n\r\nHost: body.test\r\n", kMore},
      {"GET / HTTP/1.1\r\nHost: cut.te", kMore},
      {"GET / HTTP/1.1\r\nHost:\r\n", kMore},
      {"GET / HTTP/1.1\r\n Host: a.test\r\n", kMore},
  };
  for (const auto& [request, answer] : cases)
    EXPECT_EQ(Answer(http::SniffHTTP(AsBytes(request))), answer) << request;
}

TEST(SniffTLS, FindsTheServerName) {
  const auto record = [](ByteView hello) { return Hex("160301") + Prefixed(hello); };
  EXPECT_EQ(Answer(tls::SniffTLS(record(Hello("a.test")) + Hex("1703"))), "tls a.test");
  EXPECT_EQ(Answer(tls::SniffTLS(record(Hello("")))), "tls ");
  EXPECT_EQ(Answer(tls::SniffTLS(record(Hello("a.test.")))), "not client hello");
  EXPECT_EQ(Answer(tls::SniffTLS(record(HelloWith(Hex("00170000"))))), "not TLS header");
  EXPECT_EQ(Answer(tls::SniffTLS(Hex("1703030000"))), "not TLS header");

  const Bytes hello = Hello("a.test");
  const Bytes whole = record(hello);
  for (size_t size = 0; size < hello.size(); ++size) {
    EXPECT_EQ(Answer(tls::SniffTLS(ByteView(whole).first(size))), kMore);
    EXPECT_FALSE(tls::ReadClientHello(ByteView(hello).first(size)));
  }
}

// Protected with the keys that RFC 9001, appendix A, publishes for this connection id.
Bytes Initial(Bytes frames, uint8_t number = 0) {
  frames = frames + Bytes(32);
  Bytes header = Hex("c000000001"
                     "088394c8f03e515708"
                     "00"
                     "00") +
                 BigEndian(static_cast<uint16_t>(0x4000 | (1 + frames.size() + 16))) + Bytes{number};
  Bytes nonce = Hex("fa044b2f42a3fd3b46fb255c");
  nonce.back() ^= number;
  const Bytes sealed =
      crypto::NewAesGcm(Hex("1f369613dd76d5467730efcbe3b1a22d"))->Seal(nonce, frames, header);
  const auto mask =
      crypto::AesBlock(Hex("9f50449e04a0e810283a1e9933adedd2")).Encrypt(ByteView(sealed).subspan(3, 16));
  header.front() ^= mask[0] & 0x0f;
  header.back() ^= mask[1];
  return header + sealed;
}

TEST(SniffQUIC, ReassemblesOnlyWhatHasNoGap) {
  const Bytes hello = Hello("q.test");
  const auto piece = [&](uint8_t from, size_t to) {
    return Bytes{6, from, static_cast<uint8_t>(to - from)} + ByteView(hello).subspan(from, to - from);
  };
  const Bytes ping_and_ack =
      Hex("0001"
          "03050001000101000000");
  EXPECT_EQ(
      Answer(quic::SniffQUIC(Initial(piece(30, hello.size()) + ping_and_ack + piece(0, 40), 1) + Hex("ff"))),
      "quic q.test");
  // The missing byte lies in the random, which the parser would not miss.
  EXPECT_EQ(Answer(quic::SniffQUIC(Initial(piece(0, 29) + piece(30, hello.size())))), kMore);
  EXPECT_EQ(Answer(quic::SniffQUIC(Initial(Hex("06ffffffffffffffff0100")))), kMore);
  EXPECT_EQ(Answer(quic::SniffQUIC(Initial(Hex("06007fff")))), "unexpected EOF");
  EXPECT_EQ(Answer(quic::SniffQUIC(Initial(Hex("020000ffffffffffffffff")))), "unexpected EOF");
  EXPECT_EQ(Answer(quic::SniffQUIC(Initial(Hex("08")))), "not initial packet");
  EXPECT_EQ(Answer(quic::SniffQUIC(Initial(piece(0, 40), 2))), "not initial packet");
}

TEST(SniffQUIC, RefusesOtherAndDamagedPackets) {
  EXPECT_EQ(Answer(quic::SniffQUIC(Hex("c06b3343cf") + Bytes(60))), "not quic");
  EXPECT_EQ(Answer(quic::SniffQUIC(Hex("e000000001") + Bytes(60))), "not initial packet");
  EXPECT_EQ(Answer(quic::SniffQUIC(Hex("40") + Bytes(60))), "not initial packet");
  Bytes packet = Initial({});
  for (size_t size = 0; size < packet.size(); ++size) {
    EXPECT_EQ(Answer(quic::SniffQUIC(ByteView(packet).first(size))), "not quic");
  }
  packet.back() ^= 1;
  EXPECT_EQ(Answer(quic::SniffQUIC(packet)), "message authentication failed");
}

TEST(SniffBittorrent, TakesTheHandshakeButNoOrdinaryDatagram) {
  EXPECT_EQ(Answer(bittorrent::SniffBittorrent(Bytes{19} + AsBytes("BitTorrent protocol"))), "bittorrent ");
  EXPECT_EQ(Answer(bittorrent::SniffBittorrent(Bytes(19))), kMore);
  EXPECT_EQ(Answer(bittorrent::SniffBittorrent(Bytes(20))), "not bittorrent header");
  EXPECT_EQ(Answer(bittorrent::SniffUTP(Hex("410100ff") + Bytes(16))), kMore);
  for (const char* start : {"5100", "0200", "4102", "0100"}) {
    EXPECT_EQ(Answer(bittorrent::SniffUTP(Hex(start) + Bytes(18))), "not bittorrent header") << start;
  }
}

}  // namespace
}  // namespace duvu::protocol

#include "duvu/common/encoding/hex.h"
#include "duvu/common/protocol/address_codec.h"
#include "duvu/common/protocol/server_spec.h"
#include "duvu/common/protocol/server_spec.pb.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::protocol {
namespace {

using namespace test;
using testing::HasSubstr;

CO_TEST(AddressCodec, ReadsExactlyItsField) {
  const std::tuple<AddressCodec, const char*, const char*> kCases[] = {
      {kPortFirstCodec, "01bb010a000001", "tcp:10.0.0.1:443"},
      {kPortFirstCodec, "00500203612e62", "tcp:a.b:80"},
      {kSocksCodec, "04000000000000000000000000000000010035", "tcp:[::1]:53"},
      {kSocksCodec, "03055b3a3a315d0035", "tcp:[::1]:53"},
      {{.IPv4 = 1, .Domain = 3, .IPv6 = 4, .TypeMask = 0x0f}, "1301610001", "tcp:a:1"},
      {kPortFirstCodec, "005004", "unknown address type: 4"},
      {kSocksCodec, "03000050", "invalid domain name: "},
      {kSocksCodec, "03036120620050", "invalid domain name: a b"},
      {kSocksCodec, "0305616263", "unexpected EOF"},
  };
  for (const auto& [codec, hex, expected] : kCases) {
    auto source = ScriptedReader::Trickling(AsText(Must(encoding::DecodeHex(hex))));
    buf::BufferedReader reader(source);
    const auto read = co_await codec.Read(reader);
    EXPECT_THAT(read ? read->String() : ErrorText(read), HasSubstr(expected));
    EXPECT_TRUE(source.pieces.empty() && (!read || reader.BufferedBytes() == 0)) << hex;
  }
}

TEST(AddressCodec, WritesAllOrNothing) {
  Bytes out;
  VALUE_OF(kPortFirstCodec.Write(out, net::TCPDestination(net::ParseAddress("10.0.0.1"), 443)));
  EXPECT_FALSE(kPortFirstCodec.Write(out, net::TCPDestination(net::DomainAddress(std::string(256, 'a')), 1)));
  VALUE_OF(kSocksCodec.Write(out, net::TCPDestination(net::DomainAddress("a"), 443)));
  EXPECT_EQ(encoding::EncodeHex(out), "01bb010a00000103016101bb");
}

CO_TEST(ServerList, TakesTurnsAndForgetsExpiredServers) {
  ServerList list;
  for (const net::Port port : {1, 2, 3}) {
    list.AddServer(
        {.Destination = {.Port = port}, .ValidUntil = port == 1 ? std::optional(After(1h)) : std::nullopt});
  }
  std::string order;
  for (int i = 0; i < 7; ++i) {
    if (i == 3) co_await AdvanceClock(2h);
    order += Concat(list.PickServer()->Destination.Port);
  }
  EXPECT_EQ(order, "1233232");
  EXPECT_THAT(ErrorText(NewServerSpecFromPB({})), HasSubstr("Common|Net: Invalid address."));
}

TEST(UUID, ParsesEveryFormAndNeverRepeatsARefusedOne) {
  const std::pair<std::string, const char*> kCases[] = {
      {"000102030405060708090A0B0C0D0E0Fxxxx", "00010203-0405-0607-0809-0a0b0c0d0e0f"},
      {"00010203-0405-0607-0809-0a0b0c0d0e0f", "00010203-0405-0607-0809-0a0b0c0d0e0f"},
      {"example", "feb54431-301b-52bb-a6dd-e1e93e81bb9e"},
      {std::string(31, '1'), "invalid UUID: ***"},
      {"-" + std::string(31, '1'), "invalid UUID: ***"},
  };
  for (const auto& [text, expected] : kCases) {
    const auto id = uuid::ParseString(text);
    EXPECT_EQ(id ? id->String() : ErrorText(id), expected);
  }
}

}  // namespace
}  // namespace duvu::protocol

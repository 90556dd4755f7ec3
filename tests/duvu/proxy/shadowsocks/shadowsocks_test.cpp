#include "duvu/common/buf/container.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/session/session.h"
#include "duvu/proxy/shadowsocks/protocol.h"
#include "tests/support/async_test.h"
#include "tests/support/hex.h"
#include "tests/support/scripted_io.h"

namespace duvu::proxy::shadowsocks {
namespace {

using protocol::RequestCommand;
using test::Hex;

protocol::UserPtr User(std::string password, CipherType method, std::string email = {},
                       bool iv_check = false) {
  Account record;
  record.set_password(std::move(password));
  record.set_cipher_type(method);
  record.set_iv_check(iv_check);
  return std::make_shared<protocol::MemoryUser>(
      protocol::MemoryUser{Must(MemoryAccount::New(record)), std::move(email), 0});
}

const MemoryAccount& AccountOf(const protocol::UserPtr& user) { return Validator::AccountOf(*user); }

TEST(Keys, ComeFromThePasswordInWholeDigests) {
  EXPECT_EQ(PasswordToCipherKey("test", 16), Hex("098f6bcd4621d373cade4e832627b4f6"));
  EXPECT_EQ(PasswordToCipherKey("", 32),
            Hex("d41d8cd98f00b204e9800998ecf8427e 59adb24ef3cdbe0297f05b395827453f"));
  EXPECT_EQ(PasswordToCipherKey("test", 0).size(), 16u);
  EXPECT_EQ(test::ErrorText(MemoryAccount::New(Account())),
            "proxy/shadowsocks: failed to get cipher > proxy/shadowsocks: Unsupported cipher.");
}

// Sealed by another program: salt 01..10, password "test", type byte 0x11.
TEST(Packets, OpenAFixedVectorWhoseTypeByteHasHighBits) {
  Validator users;
  ASSERT_TRUE(users.Add(User("test", AES_128_GCM)));
  auto packet = buf::Buffer::FromBytes(
      Hex("0102030405060708090a0b0c0d0e0f10 3077a2395e1fc0137b8490cf101618d7f841456788d67a24a5a87e62"));
  ASSERT_TRUE(DecodeUDPPacket(users, packet));
  EXPECT_EQ(packet.String(), "hello");
  EXPECT_EQ(packet.UDP->String(), "udp:127.0.0.1:53");
}

TEST(Packets, GoBothWaysAndRefuseWhatDoesNotFit) {
  for (const CipherType method : {AES_128_GCM, AES_256_GCM, CHACHA20_POLY1305, XCHACHA20_POLY1305, NONE}) {
    Validator users;
    const protocol::UserPtr user = User("secret", method);
    ASSERT_TRUE(users.Add(user));
    const net::Destination target = net::UDPDestination(net::IPAddress(Hex("0a000001")).value(), 53);
    const size_t room = buf::kSize - AccountOf(user).Cipher.SaltSize - 7 - (method == NONE ? 0 : 16);
    auto packet = EncodeUDPPacket(AccountOf(user), target, Bytes(room, 'x'));
    ASSERT_TRUE(packet) << method;
    ASSERT_TRUE(DecodeUDPPacket(users, *packet)) << method;
    EXPECT_EQ(packet->Len(), room);
    EXPECT_EQ(*packet->UDP, target);
    EXPECT_FALSE(EncodeUDPPacket(AccountOf(user), target, Bytes(room + 1, 'x'))) << method;
  }
}

TEST(Packets, WithoutAnAddressOrAKeyAreRefused) {
  Validator plain;
  ASSERT_TRUE(plain.Add(User("x", NONE)));
  buf::Buffer empty;
  EXPECT_THAT(test::ErrorText(DecodeUDPPacket(plain, empty)), testing::HasSubstr("failed to parse address"));

  Validator users;
  const protocol::UserPtr user = User("secret", AES_256_GCM);
  ASSERT_TRUE(users.Add(user));
  auto sealed_empty = buf::Buffer::FromBytes(crypto::RandomBytes(32));
  auto aead = AccountOf(user).NewAead(sealed_empty.Bytes());
  sealed_empty.Write(aead->Seal(Bytes(12), {}));
  EXPECT_THAT(test::ErrorText(DecodeUDPPacket(users, sealed_empty)),
              testing::HasSubstr("failed to parse address"));
  auto short_packet = buf::Buffer::FromBytes(Bytes(31));
  EXPECT_THAT(test::ErrorText(DecodeUDPPacket(users, short_packet)), testing::HasSubstr("Not Found"));
}

// What cannot be sealed or opened costs only itself, and a read that brings nothing usable reads again.
CO_TEST(Packets, ADatagramThatCannotBeCarriedCostsOnlyItself) {
  const protocol::UserPtr user = User("secret", AES_256_GCM);
  const Context ctx;
  const net::Destination target = net::UDPDestination(net::kLocalHostIP, 53);
  buf::MultiBufferContainer wire;
  PacketWriter writer(ctx, AccountOf(user), target, wire);
  buf::MultiBuffer datagrams;
  datagrams.Append(buf::Buffer::FromBytes(Bytes(buf::kSize - 40, 'x')));
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("far"))).UDP =
      net::UDPDestination(net::DomainAddress(std::string(300, 'a')), 53);
  datagrams.Append(buf::Buffer::FromBytes(AsBytes("ok")));
  CO_VALUE_OF(co_await writer.WriteMultiBuffer(std::move(datagrams)));
  EXPECT_EQ(wire.Data.Count(), 1u);

  test::ScriptedReader server({std::string(AsText(crypto::RandomBytes(80))), "", wire.Data.String()});
  PacketReader reader(ctx, user, server);
  const buf::MultiBuffer answers = CO_VALUE_OF(co_await reader.ReadMultiBuffer());
  if (answers.Count() != 1) co_return ADD_FAILURE() << answers.Count();
  EXPECT_EQ(answers.begin()->String(), "ok");
  EXPECT_EQ(answers.begin()->UDP, target);
}

TEST(Validator, FindsUsersByKeyAndKeepsItsSeedOnceAsked) {
  Validator users;
  ASSERT_TRUE(users.Add(User("a", AES_128_GCM, "a")));
  ASSERT_TRUE(users.Add(User("b", CHACHA20_POLY1305, "b")));
  ASSERT_TRUE(users.Add(User("c", AES_256_GCM, "c")));
  EXPECT_FALSE(users.Add(User("d", NONE, "d")));
  const uint64_t seed = users.GetBehaviorSeed();
  ASSERT_TRUE(users.Add(User("e", AES_256_GCM, "e")));
  EXPECT_EQ(users.GetBehaviorSeed(), seed);

  const protocol::UserPtr c = User("c", AES_256_GCM);
  auto packet = Must(EncodeUDPPacket(AccountOf(c), net::UDPDestination(net::DomainAddress("x.org"), 1), {}));
  EXPECT_EQ(Must(users.Get(packet.Bytes(), RequestCommand::UDP)).User->Email, "c");
  ASSERT_TRUE(users.Del("A"));
  EXPECT_EQ(Must(users.Get(packet.Bytes(), RequestCommand::UDP)).User->Email, "c");
  EXPECT_EQ(test::ErrorText(users.Del("A")), "proxy/shadowsocks: User a not found.");
  ASSERT_TRUE(users.Del("c"));
  EXPECT_EQ(users.Get(packet.Bytes(), RequestCommand::UDP).error(), ErrNotFound);

  Validator plain;
  ASSERT_TRUE(plain.Add(User("p", NONE, "p")));
  ASSERT_TRUE(plain.Add(User("c", AES_256_GCM, "c")));
  EXPECT_EQ(Must(plain.Get(packet.Bytes(), RequestCommand::UDP)).User->Email, "p");
}

// The client's writer and the server's reader, over a method, and back.
CO_TEST(Streams, CarryTheTargetAndTheDataEveryWay) {
  for (const CipherType method : {AES_128_GCM, AES_256_GCM, CHACHA20_POLY1305, XCHACHA20_POLY1305, NONE}) {
    Validator users;
    const protocol::UserPtr user = User("secret", method, "", true);
    Must(users.Add(user));
    const net::Destination target = net::TCPDestination(net::DomainAddress("example.com"), 443);
    const Bytes data = crypto::RandomBytes(30'000);

    buf::MultiBufferContainer wire;
    auto body = CO_VALUE_OF(co_await WriteTCPRequest(AccountOf(User("secret", method)), target, wire));
    CO_VALUE_OF(co_await body->Write(data));
    const std::string request = wire.Data.String();

    test::ScriptedReader client({request.substr(0, 60), request.substr(60)});
    buf::BufferedReader in(client);
    auto session = CO_VALUE_OF(co_await ReadTCPSession(users, in));
    EXPECT_EQ(session.Target, target);
    EXPECT_EQ(CO_VALUE_OF(co_await buf::ReadAllToBytes(*session.Body)), data) << method;
    if (method == NONE) continue;

    // Both the client's salt and our own are remembered.
    test::ScriptedReader again({request});
    buf::BufferedReader replayed(again);
    EXPECT_THAT(test::ErrorText(co_await ReadTCPSession(users, replayed)),
                testing::HasSubstr("failed iv check"));
    buf::MultiBufferContainer back;
    CO_VALUE_OF(co_await WriteTCPResponse(AccountOf(user), back));
    test::ScriptedReader reflected({back.Data.String()});
    buf::BufferedReader reflected_in(reflected);
    EXPECT_THAT(test::ErrorText(co_await ReadTCPResponse(AccountOf(user), reflected_in)),
                testing::HasSubstr("failed iv check"));
  }
}

CO_TEST(Streams, AShortRequestWithoutEncryptionIsServedAtOnce) {
  Validator users;
  Must(users.Add(User("x", NONE)));
  // The reader fails after the request: waiting for more would end the test with that error.
  test::ScriptedReader client({test::FromHex("03 03 61 2e 62 00 50") + "GET", ""}, ErrCanceled);
  buf::BufferedReader in(client);
  auto session = CO_VALUE_OF(co_await ReadTCPSession(users, in));
  EXPECT_EQ(session.Target.String(), "tcp:a.b:80");
  EXPECT_EQ(CO_VALUE_OF(co_await session.Body->ReadMultiBuffer()).String(), "GET");
}

CO_TEST(Streams, WhatMatchesNoUserIsDrainedBeforeTheRefusal) {
  Validator users;
  Must(users.Add(User("secret", AES_256_GCM)));
  const std::string garbage(5000, 'g');
  test::ScriptedReader client({garbage});
  buf::BufferedReader in(client);
  const auto refused = co_await ReadTCPSession(users, in);
  const std::string error = test::ErrorText(refused);
  EXPECT_THAT(error, testing::HasSubstr("drained connection"));
  EXPECT_THAT(error, testing::HasSubstr("failed to match an user"));
  // Between 54 and 3382 bytes went, the rest is still there.
  EXPECT_GE(in.BufferedBytes(), 5000u - 3382);
  EXPECT_LE(in.BufferedBytes(), 5000u - 54);

  test::ScriptedReader brief({"0123456789"});
  buf::BufferedReader short_in(brief);
  EXPECT_THAT(test::ErrorText(co_await ReadTCPSession(users, short_in)),
              testing::AllOf(testing::HasSubstr("unable to drain connection"),
                             testing::HasSubstr("failed to read 50 bytes")));
}

}  // namespace
}  // namespace duvu::proxy::shadowsocks

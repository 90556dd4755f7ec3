/*
 * Runs VMess requests, bodies and commands from the encoder to the decoder and checks what is
 * refused. The fixture holds one user, a validator and a session history; Refusal opens a new
 * ServerSession on them for each call, so a replay is noticed across connections. Tests alter the
 * request or the sealed bytes and compare the error text, which is "ok" on success.
 */
#include "duvu/common/buf/container.h"
#include "duvu/proxy/vmess/aead/header.h"
#include "duvu/proxy/vmess/encoding/commands.h"
#include "duvu/proxy/vmess/encoding/session.h"
#include "tests/support/async_test.h"

namespace duvu::proxy::vmess::encoding {
namespace {

using namespace test;
using protocol::RequestCommand;
using protocol::SecurityType;
using testing::HasSubstr;

struct VMess : testing::Test {
  VMess() { Must(users.Add(user)); }

  // Gives the error's text, and notes how many bytes the server left unread.
  Task<std::string> Refusal(Bytes wire, bool drain = false) {
    buf::MultiBufferContainer source(buf::MultiBuffer::FromBytes(wire));
    buf::BufferedReader in(source);
    const auto decoded = co_await ServerSession(users, history).DecodeRequestHeader(in, drain);
    unread = in.BufferedBytes();
    co_return ErrorText(decoded);
  }

  // Members are initialised in this order: user needs account and request needs user, so these
  // lines cannot be swapped.
  std::shared_ptr<MemoryAccount> account = std::make_shared<MemoryAccount>(Must(uuid::ParseString("ann")));
  protocol::UserPtr user = std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{account, "Ann"});
  protocol::RequestHeader request{.Security = SecurityType::AES128_GCM, .Port = 80, .User = user};
  TimedUserValidator users;
  SessionHistory history;
  size_t unread = 0;
};

CO_TEST_F(VMess, AnAuthIDFromAFastClockCannotBeReplayedWhileItIsValid) {
  const auto id_at = [&](int64_t offset) {
    return aead::CreateAuthID(account->ID.CmdKey, UnixSeconds() + offset);
  };
  EXPECT_EQ(ErrorText(users.GetAEAD(id_at(-121))), "user do not exist");
  // 130 rather than 121 leaves room for the clock: a tick between making and checking an id would
  // bring 121 into range, while it only pushes -121 further out.
  EXPECT_EQ(ErrorText(users.GetAEAD(id_at(130))), "user do not exist");
  for (int round = 0; round < 5; ++round) {
    const aead::AuthID id = id_at(120);
    EXPECT_EQ(users.GetAEAD(id), user);
    // An id 120 s ahead stays in range for 240 s. Seven steps of 31 s end at 217 s, so its time
    // would still admit it at each check and the memory of used ids has to refuse it.
    for (int step = 0; step < 7; ++step) {
      co_await AdvanceClock(31s);
      EXPECT_EQ(ErrorText(users.GetAEAD(id)), "replayed request");
    }
  }
  EXPECT_TRUE(users.Remove("aNN"));
  EXPECT_FALSE(users.GetAEAD(id_at(0)));
}

CO_TEST_F(VMess, RefusesARepeatedSessionAndHeadersThatMakeNoSense) {
  const ClientSession client;
  EXPECT_EQ(co_await Refusal(Must(client.EncodeRequestHeader(request))), "ok");
  EXPECT_THAT(co_await Refusal(Must(client.EncodeRequestHeader(request))),
              HasSubstr("duplicated session id"));

  request.Security = SecurityType::UNKNOWN;
  EXPECT_THAT(co_await Refusal(Must(ClientSession().EncodeRequestHeader(request))),
              HasSubstr("security type: AUTO"));
  request.Command = RequestCommand{9};
  EXPECT_THAT(co_await Refusal(Must(ClientSession().EncodeRequestHeader(request))),
              HasSubstr("invalid remote address"));

  // The fixed part takes 38 bytes, port, type and IPv4 address 7 more, and the checksum 4. So 37
  // stops one short of the fixed part, 46 holds one byte of checksum, and 49 is complete with a
  // wrong checksum.
  const std::pair<size_t, const char*> kCuts[] = {
      {37, "read request header"}, {46, "read checksum"}, {49, "invalid auth"}};
  for (const auto& [size, complaint] : kCuts) {
    Bytes header(size, 1);
    // This byte belongs to the session id; a different one for each size keeps the duplicate check
    // from answering first.
    header[1] = static_cast<uint8_t>(size);
    EXPECT_THAT(co_await Refusal(aead::SealVMessAEADHeader(account->ID.CmdKey, header)),
                HasSubstr(complaint));
  }
}

CO_TEST_F(VMess, DrainsAsFarWhereverABadRequestFails) {
  std::vector<size_t> taken;
  // The damage falls in the auth id, in the sealed length and in the sealed header. The bytes
  // taken may differ by less than 64, or a sender could tell from them which check had failed.
  for (const size_t damaged : {0, 20, 50}) {
    Bytes wire = Must(ClientSession().EncodeRequestHeader(request));
    wire[damaged] ^= 1;
    wire.resize(4000);
    EXPECT_THAT(co_await Refusal(wire, true), HasSubstr("drained connection"));
    taken.push_back(wire.size() - unread);
    EXPECT_THAT(co_await Refusal(wire, false), testing::Not(HasSubstr("drain")));
  }
  EXPECT_LT(std::ranges::max(taken) - std::ranges::min(taken), 64);
}

CO_TEST_F(VMess, ABodyThatIsCutInsideAChunkIsNoCleanEnd) {
  const BodyKeys keys = ClientSession().Keys();
  for (const auto security : {SecurityType::AES128_GCM, SecurityType::NONE}) {
    for (const size_t kept : {2, 5}) {
      request.Security = security;
      request.Option = {RequestOptionChunkStream | RequestOptionChunkMasking};
      buf::MultiBufferContainer wire;
      CO_VALUE_OF(
          co_await Must(EncodeBody(request, keys, Direction::Response, wire))->Write(AsBytes("payload")));
      // Two bytes hold just the masked chunk length; five add three bytes of the chunk itself.
      wire.Data = wire.Data.SplitSize(kept);
      buf::BufferedReader in(wire);
      const auto body = Must(DecodeBody(request, keys, Direction::Response, in));
      EXPECT_THAT(ErrorText(co_await buf::ReadAllToBytes(*body)), HasSubstr("unexpected EOF"));
    }
  }
}

TEST(VMessCommand, SurvivesTheWireOrIsRefused) {
  protocol::CommandSwitchAccount command{net::ParseAddress("::1"), 443, uuid::New(), 7, 9};
  Bytes wire = VALUE_OF(MarshalCommand(command));
  const auto read = VALUE_OF(UnmarshalCommand(wire[0], ByteView(wire).subspan(2)));
  EXPECT_TRUE(read.Host == command.Host && read.Port == 443 && read.ID == command.ID && read.Level == 7 &&
              read.ValidMin == 9);
  wire.back() ^= 1;
  EXPECT_THAT(ErrorText(UnmarshalCommand(wire[0], ByteView(wire).subspan(2))), HasSubstr("Invalid auth."));
  // The length has to fit in one byte, at most 255; a domain of 229 leaves 26, too few for the
  // other fields and the checksum.
  command.Host = net::DomainAddress(std::string(229, 'a'));
  EXPECT_THAT(ErrorText(MarshalCommand(command)), HasSubstr("Command too large."));
}

}  // namespace
}  // namespace duvu::proxy::vmess::encoding

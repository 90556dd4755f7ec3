#include "duvu/common/websocket/socket.h"

#include "duvu/common/http/server.h"
#include "duvu/common/websocket/handshake.h"
#include "tests/support/async_test.h"

namespace duvu::websocket {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

struct WebSocket : testing::Test {
  // A socket whose peer has sent these bytes and no more.
  Task<std::unique_ptr<Socket>> Receiving(std::string bytes, Role role) {
    peer = Must(co_await net::Connect(listener->LocalAddr()));
    Must(co_await peer->Write(AsBytes(bytes)));
    Must(co_await peer->CloseWrite());
    co_return std::make_unique<Socket>(Must(co_await listener->Accept()), role);
  }

  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  net::ConnectionPtr peer;
};

TEST(Handshake, AnswersTheExampleOfRfc6455) {
  http::RequestHead request{.header = {{"Upgrade", "WebSocket"},
                                       {"Connection", "keep-alive, Upgrade"},
                                       {"Sec-WebSocket-Version", "13"},
                                       {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}}};
  EXPECT_EQ(VALUE_OF(AcceptUpgrade(request)).header.Get("Sec-WebSocket-Accept"),
            "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  request.header.Set("Sec-WebSocket-Key", "c2hvcnQ=");
  EXPECT_FALSE(AcceptUpgrade(request));
}

CO_TEST_F(WebSocket, JoinsFragmentsAndAnswersControlFrames) {
  const std::string hello = "\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58";
  const auto socket =
      co_await Receiving("\x01" + hello + "\x89" + hello + "\x80" + hello + "\x88\x80zzzz", Role::kServer);
  EXPECT_EQ(CO_VALUE_OF(co_await socket->ReadMultiBuffer()).String(), "Hello");
  EXPECT_EQ(CO_VALUE_OF(co_await socket->ReadMultiBuffer()).String(), "Hello");
  buf::BufferedReader answers(*peer);
  EXPECT_EQ(CO_VALUE_OF(co_await answers.ReadString(7)), "\x8a\x05Hello");
  EXPECT_EQ(test::ErrorText(co_await socket->ReadMultiBuffer()), "EOF");
  EXPECT_EQ(CO_VALUE_OF(co_await answers.ReadString(4)), "\x88\x02\x03\xe8");
  EXPECT_FALSE(co_await socket->WriteText("too late"));
}

CO_TEST_F(WebSocket, RefusesBadFrames) {
  const std::pair<std::string, std::string> cases[] = {{"\xc1\x01x", "reserved"},
                                                       {"\x83\x01x", "opcode"},
                                                       {"\x8b\x01x", "opcode"},
                                                       {"\x09\x01x", "control"},
                                                       {"\x89\x7e\x01\x01", "control"},
                                                       {"\x81\x81zzzzx", "masks"},
                                                       {"\x80\x01x", "out of order"},
                                                       {"\x01\x01x\x81\x01x", "order"},
                                                       {"\x82\x02x", "unexpected EOF"},
                                                       {"\x01\x01x", "unexpected EOF"},
                                                       {"\x82\x7f\x80\0\0\0\0\0\0\0"s, "length"}};
  for (const auto& [bytes, error] : cases) {
    const auto socket = co_await Receiving(bytes, Role::kClient);
    EXPECT_THAT(test::ErrorText(co_await buf::ReadFrom(*socket)), HasSubstr(error));
  }
}

Task<> Echo(net::ConnectionPtr connection) {
  Socket socket(std::move(connection), Role::kServer);
  while (auto data = co_await socket.ReadMultiBuffer())
    std::ignore = co_await socket.WriteMultiBuffer(std::move(*data));
}

CO_TEST_F(WebSocket, CarriesMessagesOfEveryLengthForm) {
  TaskGroup server;
  server.Spawn(http::Serve(*listener, [](const http::ServerRequest& request) -> Task<http::Reply> {
    if (request.url.path != "/") co_return http::Reply::Text(404);
    co_return http::Reply{.head = Must(AcceptUpgrade(request.head)), .take_over = Echo};
  }));
  const auto refused =
      co_await RequestUpgrade(Must(co_await net::Connect(listener->LocalAddr())), {.target = "/x"});
  EXPECT_THAT(test::ErrorText(refused), HasSubstr("bad handshake: 404 Not Found"));

  auto upgraded =
      CO_VALUE_OF(co_await RequestUpgrade(Must(co_await net::Connect(listener->LocalAddr())), {}));
  Socket client(std::move(upgraded.connection), Role::kClient);
  buf::BufferedReader in(client);
  for (const size_t size : {1, 125, 126, 65535, 65536}) {
    Bytes message(size);
    for (size_t i = 0; i < size; ++i) message[i] = i % 251;
    CO_VALUE_OF(co_await client.Write(message));
    EXPECT_TRUE(CO_VALUE_OF(co_await in.ReadBytes(size)) == message) << size;
  }
}

}  // namespace
}  // namespace duvu::websocket

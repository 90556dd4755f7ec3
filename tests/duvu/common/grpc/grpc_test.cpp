/*
 * Runs a gRPC server and client against each other over a real loopback connection. The fixture
 * registers one unary and one streaming method, connects, and keeps a single HTTP/2 client on
 * which each call opens its own stream. Handler results travel back as messages or as a status,
 * which the tests read through ClientCall or, in one case, straight from the stream.
 */
#include "duvu/common/grpc/client.h"
#include "duvu/common/grpc/server.h"
#include "duvu/common/http2/client.h"
#include "duvu/common/net/socket/socket.h"
#include "tests/support/async_test.h"

namespace duvu::grpc {
namespace {

using namespace std::string_literals;

// Offers the two protobuf calls that the templates use, with the raw text as its encoding. Parsing
// refuses "garbage", which gives the tests a malformed message at will.
struct Text {
  std::string SerializeAsString() const { return value; }
  bool ParseFromString(std::string bytes) { return (value = std::move(bytes)) != "garbage"; }
  std::string value;
};

struct Grpc : testing::Test {
  Grpc() {
    server.AddUnary<Text, Text>("/t.A/Echo", [](const Text& request) -> Task<Result<Text>> {
      // The spaces at both ends, the percent sign, the line break and the accented letter can't
      // all stand as they are in a trailer, so the status message must be escaped and restored
      // exactly.
      if (request.value == "missing") co_return StatusError(Code::NotFound, " 100% gone\n\u00e9 ");
      if (request.value == "broken") co_return Error("broken");
      co_return request;
    });
    server.AddServerStream<Text>("/t.B/Watch",
                                 [this](const Text& request, ServerCall& call) -> Task<Result<>> {
                                   for (const char letter : request.value)
                                     CO_TRY(co_await call.Send(Text{{letter}}));
                                   // An hour never passes in the test; the sleep fails only when
                                   // the call is cancelled, and that sets the flag.
                                   cancelled = !co_await Sleep(1h);
                                   co_return {};
                                 });
    client.emplace(BlockOn(Connect()));
  }

  Task<net::ConnectionPtr> Connect() {
    // Connecting before anyone accepts works because the listener already exists and the system
    // queues the connection.
    auto near = Must(co_await net::Connect(listener->LocalAddr()));
    tasks.Spawn([this]() -> Task<> { (void)co_await server.Serve(Must(co_await listener->Accept())); });
    co_return near;
  }

  http2::StreamPtr Open(std::string path) { return Must(client->Open(CallHead(std::move(path), "h"))); }

  template <class T>
  static std::string Status(const Result<T>& result) {
    return result ? "OK" : ToString(CodeOf(result.error())) + ":" + result.error().String();
  }

  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  Server server;
  std::optional<http2::Client> client;
  bool cancelled = false;
  // Declared last and so destroyed first, while the listener, the server and the flag that its
  // tasks use still exist.
  TaskGroup tasks;
};

CO_TEST_F(Grpc, UnaryCallsGiveAReplyOrAStatus) {
  for (const size_t size : {0, 5, 3'000'000}) {
    const Text request{std::string(size, 'x')};
    // Compared inside EXPECT_TRUE so that a failure doesn't print three million characters.
    EXPECT_TRUE(CO_VALUE_OF(co_await ClientCall(Open("/t.A/Echo")).Unary<Text>(request)).value ==
                request.value);
  }
  // Each row holds the path, the request and the expected status. An error without a code of its
  // own arrives as Unknown.
  const std::string cases[][3] = {
      {"/t.A/Echo", "missing", "NotFound: 100% gone\n\u00e9 "},
      {"/t.A/Echo", "broken", "Unknown:broken"},
      {"/t.A/Echo", "garbage", "Internal:malformed message"},
      {"/t.A/Echo", std::string(5'000'000, 'x'), "ResourceExhausted:message too large: 5000000 bytes"},
      {"/t.A/Other", "", "Unimplemented:unknown method /t.A/Other"}};
  for (const auto& row : cases) {
    EXPECT_EQ(Status(co_await ClientCall(Open(row[0])).Unary<Text>(Text{row[1]})), row[2]);
  }
  EXPECT_THAT(server.Services(), testing::ElementsAre("t.A", "t.B"));
}

CO_TEST_F(Grpc, AnAliasServesTheMethodsOfItsService) {
  // Added while the connection is already being served, and it still applies to the calls that
  // follow.
  server.AddAlias("old.A", "t.A");
  EXPECT_EQ(CO_VALUE_OF(co_await ClientCall(Open("/old.A/Echo")).Unary<Text>(Text{"hi"})).value, "hi");
  EXPECT_EQ(Status(co_await ClientCall(Open("/old.A/Echo")).Unary<Text>(Text{"broken"})), "Unknown:broken");
  EXPECT_THAT(server.Services(), testing::ElementsAre("old.A", "t.A", "t.B"));
  EXPECT_THAT(server.Aliases(), testing::ElementsAre(testing::Pair("old.A", "t.A")));
}

CO_TEST_F(Grpc, FramesMessagesAsTheStandardDoes) {
  const auto stream = Open("/t.A/Echo");
  // A message is a zero byte for "not compressed", its length in four bytes, high byte first, and
  // then the data. The suffix s keeps the zero bytes, which would otherwise end the literal at
  // once.
  stream->Finish(buf::MultiBuffer::FromBytes(AsBytes("\0\0\0\0\2hi"s)));
  EXPECT_EQ(CO_VALUE_OF(co_await stream->ReadAll(99)), "\0\0\0\0\2hi"s);
  // Trailers come after the body, so they are read only once ReadAll has reached the end.
  EXPECT_EQ(stream->Trailers().Get("grpc-status"), "0");
}

CO_TEST_F(Grpc, AStreamingMethodIsCancelledWithItsCall) {
  ClientCall call(Open("/t.B/Watch"));
  co_await call.SendOnly(Text{"ab"});
  EXPECT_EQ(CO_VALUE_OF(co_await call.Receive<Text>()).value, "a");
  EXPECT_EQ(CO_VALUE_OF(co_await call.Receive<Text>()).value, "b");
  call.Stream().Interrupt();
  // The cancellation has to cross the connection to the server, so the flag is awaited, not read
  // at once.
  EXPECT_TRUE(co_await test::Eventually([&] { return cancelled; }));
}

}  // namespace
}  // namespace duvu::grpc

#include "duvu/common/buf/copy.h"
#include "duvu/common/http2/pool.h"
#include "duvu/common/http2/server.h"
#include "duvu/common/net/socket/socket.h"
#include "tests/support/async_test.h"

namespace duvu::http2 {
namespace {

using test::ErrorText;
using testing::HasSubstr;

struct Http2 : testing::Test {
  Task<> Handle(StreamPtr stream) {
    const std::string path = stream->Request().path;
    if (path == "/drop") co_return;
    stream->Respond({.header = {{"X-Seen", std::string(stream->Request().header.Get("X-Sent"))},
                                {"Connection", "close"}}});
    if (path == "/flood") {
      const Bytes block(32 * 1024);
      while (co_await stream->Write(block)) flooded += block.size();
      flooded = 0;
    } else if (co_await buf::Copy(*stream, *stream)) {
      stream->Finish({}, {{"X-Last", "word"}});
    }
  }

  Task<Result<net::ConnectionPtr>> Connect() {
    ++dials;
    auto near = CO_TRY(co_await net::Connect(listener->LocalAddr()));
    auto far = CO_TRY(co_await listener->Accept());
    servers.Spawn([this, far = std::move(far)]() mutable -> Task<> {
      (void)co_await Serve(std::move(far), [this](StreamPtr stream) { return Handle(std::move(stream)); });
      ++hung_up;
    });
    co_return near;
  }

  static RequestHead Put(std::string path) { return {.method = "PUT", .authority = "h", .path = path}; }

  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  size_t flooded = 0;
  int dials = 0;
  int hung_up = 0;
  Dial dial = [this] { return Connect(); };
  Pool pool;
  TaskGroup servers;
};

CO_TEST_F(Http2, CarriesFieldsBodiesAndTrailers) {
  RequestHead head = Put("/");
  head.header.Add("X-Sent", "value");
  const StreamPtr stream = CO_VALUE_OF(co_await pool.Open(head, dial));
  std::string body;
  while (body.size() < 9'000'000) body += std::to_string(body.size());
  stream->Finish(buf::MultiBuffer::FromBytes(AsBytes(body)));
  EXPECT_EQ(CO_VALUE_OF(co_await stream->Response()).header.Get("X-Seen"), "value");
  EXPECT_TRUE(CO_VALUE_OF(co_await stream->ReadAll(body.size())) == body);
  EXPECT_EQ(stream->Trailers().Get("X-Last"), "word");
}

CO_TEST_F(Http2, AnUnreadStreamHoldsOneWindowAndStallsNoOther) {
  const StreamPtr slow = CO_VALUE_OF(co_await pool.Open(Put("/flood"), dial));
  const size_t window = Options().stream_window;
  CO_ASSERT(co_await test::Eventually([&] { return flooded >= window; }));
  const Bytes body(3 * window);
  EXPECT_EQ(CO_VALUE_OF(co_await pool.Fetch(Put("/"), body, dial, body.size())).body.size(), body.size());
  EXPECT_EQ(flooded, window);
  EXPECT_EQ(dials, 1);

  slow->Close();
  co_await test::Settle();
  co_await test::AdvanceClock(6s);
  EXPECT_TRUE(co_await test::Eventually([&] { return flooded == 0; }));
}

CO_TEST_F(Http2, FailuresNeverPassForACleanEnd) {
  EXPECT_THAT(ErrorText(co_await pool.Fetch(Put("/drop"), {}, dial, 9)), HasSubstr("stream reset"));
  EXPECT_THAT(ErrorText(co_await pool.Fetch(Put("/"), Bytes(10), dial, 9)), HasSubstr("too large"));
  RequestHead huge = Put("/");
  for (int i = 0; i < 1500; ++i) huge.header.Add("X", "a small field");
  EXPECT_THAT(ErrorText(co_await pool.Fetch(huge, {}, dial, 9)), HasSubstr("stream reset"));

  const StreamPtr stream = CO_VALUE_OF(co_await pool.Open(Put("/"), dial));
  CO_VALUE_OF(co_await stream->Response());
  EXPECT_EQ(dials, 1);
  servers.Abort();
  const auto end = co_await stream->ReadMultiBuffer();
  EXPECT_TRUE(!end && !end.error().Is(ErrEOF));
}

CO_TEST_F(Http2, PoolSharesDialsAndReplacesFullAndEndedConnections) {
  std::vector<StreamPtr> streams;
  TaskGroup callers;
  for (int i = 0; i < 300; ++i) {
    callers.Spawn([&]() -> Task<> { streams.push_back(CO_VALUE_OF(co_await pool.Open(Put("/"), dial))); });
  }
  CO_VALUE_OF(co_await callers.Join());
  for (const StreamPtr& stream : streams) CO_VALUE_OF(co_await stream->Response());
  EXPECT_THAT(dials, testing::AnyOf(2, 3));

  pool.Close();
  EXPECT_FALSE(co_await streams.front()->Write(AsBytes("late")));
  CO_VALUE_OF(co_await pool.Fetch(Put("/"), {}, dial, 9));
  servers.Abort();
  EXPECT_EQ(CO_VALUE_OF(co_await pool.Fetch(Put("/"), AsBytes("again"), dial, 9)).body, "again");
}

CO_TEST_F(Http2, AConnectionIsClosedOnceNoStreamHasBeenOpenForItsIdleTime) {
  std::optional<Pool> idle(Options{.close_unused_after = 90s});
  CO_VALUE_OF(co_await idle->Fetch(Put("/"), {}, dial, 9));
  co_await test::AdvanceClock(80s);
  // However long a stream lasts, the time counts only from its end.
  StreamPtr held = CO_VALUE_OF(co_await idle->Open(Put("/"), dial));
  co_await test::AdvanceClock(200s);
  held->Finish(buf::MultiBuffer::FromBytes(AsBytes("held")));
  EXPECT_EQ(CO_VALUE_OF(co_await held->ReadAll(9)), "held");
  held.reset();
  co_await test::AdvanceClock(89s);
  CO_VALUE_OF(co_await idle->Fetch(Put("/"), {}, dial, 9));
  co_await test::AdvanceClock(89s);
  EXPECT_EQ(hung_up, 0);
  co_await test::AdvanceClock(2s);
  CO_ASSERT(co_await test::Eventually([&] { return hung_up == 1; }));
  EXPECT_EQ(dials, 1);

  // The next request dials again, and a pool that goes takes its connection and its wait along.
  CO_VALUE_OF(co_await idle->Fetch(Put("/"), {}, dial, 9));
  EXPECT_EQ(dials, 2);
  idle.reset();
  CO_ASSERT(co_await test::Eventually([&] { return hung_up == 2; }));
  co_await test::AdvanceClock(100s);
  EXPECT_EQ(hung_up, 2);
}

CO_TEST_F(Http2, PingTellsAQuietPeerFromADeadOne) {
  const Client client(CO_VALUE_OF(co_await net::Connect(listener->LocalAddr())), {.idle_timeout = 100s});
  const auto peer = CO_VALUE_OF(co_await listener->Accept());
  const auto hear = [&](std::string frame_start) -> Task<> {
    for (std::string heard; !heard.contains(frame_start);) {
      heard += CO_VALUE_OF(co_await peer->ReadMultiBuffer()).String();
    }
  };
  const std::string settings("\0\0\0\4\0\0\0\0\0", 9), settings_ack("\0\0\0\4\1", 5), ping("\0\0\10\6\0", 5);
  CO_VALUE_OF(co_await peer->Write(AsBytes(settings)));
  co_await hear(settings_ack);
  co_await test::AdvanceClock(101s);
  co_await hear(ping);
  CO_VALUE_OF(co_await peer->Write(AsBytes(settings)));
  co_await hear(settings_ack);
  co_await test::AdvanceClock(101s);
  EXPECT_TRUE(client.TakesRequests());
  co_await test::AdvanceClock(15s);
  EXPECT_FALSE(client.TakesRequests());
}

}  // namespace
}  // namespace duvu::http2

/*
 * Checks the in-memory pipe, whose Writer and Reader make up a Link, and the connection adapter
 * laid over a pair of links. The tests turn on what a reader still gets after a full pipe, a
 * close, an interrupt or a timeout. Where a read or write may have to wait, it runs in a
 * TaskGroup, and Settle lets it get as far as it can before the test goes on.
 */
#include "duvu/transport/pipe/pipe.h"

#include "duvu/common/net/cnc/connection.h"
#include "tests/support/async_test.h"

namespace duvu::transport::pipe {
namespace {

using namespace test;

// Gives the error's text in place of data, so one comparison covers both, as with "EOF".
Task<std::string> ReadText(buf::Reader& reader) {
  const auto data = co_await reader.ReadMultiBuffer();
  co_return data ? data->String() : data.error().String();
}

CO_TEST(Pipe, HoldsAWriterBackOrDropsItsDataWhileFull) {
  for (const bool discard : {false, true}) {
    const Link pipe = New({.SizeLimit = 2, .DiscardOverflow = discard});
    // Six bytes pass a limit of two because the pipe is still empty; only the next write finds it
    // full.
    CO_VALUE_OF(co_await pipe.Writer->Write(AsBytes("beyond")));
    TaskGroup writer;
    writer.Spawn(pipe.Writer->Write(AsBytes("more")));
    co_await Settle();
    // A discarding pipe finishes the write at once and drops "more"; the other keeps the writer
    // waiting until the read below makes room.
    EXPECT_EQ(writer.Empty(), discard);
    EXPECT_EQ(co_await ReadText(*pipe.Reader), "beyond");
    // Lets the waiting writer store its data before Close, which could otherwise overtake it.
    co_await Settle();
    pipe.Writer->Close();
    EXPECT_EQ(co_await ReadText(*pipe.Reader), discard ? "EOF" : "more");
  }
}

CO_TEST(Pipe, KeepsDatagramsApartWithTheirAddresses) {
  const Link pipe = New();
  for (const net::Port port : {1, 2}) {
    auto datagram = buf::Buffer::FromBytes(AsBytes("x"));
    datagram.UDP = net::UDPDestination(net::kLocalHostIP, port);
    CO_VALUE_OF(co_await pipe.Writer->WriteMultiBuffer(std::move(datagram)));
  }
  auto data = CO_VALUE_OF(co_await pipe.Reader->ReadMultiBuffer());
  // Both datagrams arrive in one read, yet as separate buffers; merging the two "x" bytes would
  // lose the second port.
  EXPECT_EQ(data.SplitFirst().UDP->Port, 1);
  EXPECT_EQ(data.SplitFirst().UDP->Port, 2);
}

CO_TEST(Pipe, DrainsAfterCloseButNotAfterInterrupt) {
  Link closed = New(), abandoned = New();
  CO_VALUE_OF(co_await closed.Writer->Write(AsBytes("kept")));
  CO_VALUE_OF(co_await abandoned.Writer->Write(AsBytes("lost")));
  closed.Writer->Close();
  // An interrupt after a proper close must not throw away what is still unread.
  closed.Interrupt();
  // Dropping the writer without Close counts as an interrupt: the reader gets an error and "lost"
  // is gone.
  abandoned.Writer.reset();
  EXPECT_EQ((co_await closed.Writer->Write(AsBytes("late"))).error(), ErrClosedPipe);
  EXPECT_EQ(co_await ReadText(*closed.Reader), "kept");
  EXPECT_EQ(co_await ReadText(*closed.Reader), "EOF");
  EXPECT_EQ((co_await abandoned.Reader->ReadMultiBuffer()).error(), ErrClosedPipe);
}

CO_TEST(Pipe, ATimedReadLosesNothingWhenTimerAndWriteCoincide) {
  for (const bool timer_first : {false, true}) {
    const Link pipe = New();
    std::string seen;
    TaskGroup tasks;
    tasks.Spawn([&]() -> Task<> {
      const auto data = co_await pipe.Reader->ReadMultiBufferTimeout(1h);
      // If the timer wins, a plain read follows, so the data must still be in the pipe.
      seen = data ? data->String() : co_await ReadText(*pipe.Reader);
    });
    co_await Settle();
    // The timer falls due just before the write in one round and just after it in the other.
    if (timer_first) SkipToNextTimer(After(1h));
    CO_VALUE_OF(co_await pipe.Writer->Write(AsBytes("data")));
    SkipToNextTimer(After(1h));
    co_await Settle();
    EXPECT_EQ(seen, "data");
  }
}

CO_TEST(ConnectionAdapter, EndsTheLinkOnceWhenClosed) {
  const LinkPair links = NewLinkPair();
  int closes = 0;
  auto conn = cnc::NewConnection(
      {.Output = links.Inbound.Reader, .Input = links.Inbound.Writer, .OnClose = [&] { ++closes; }});
  CO_VALUE_OF(co_await conn->Write(AsBytes("last")));
  conn->Close();
  EXPECT_EQ((co_await conn->Write(AsBytes("late"))).error(), ErrClosedPipe);
  // Destroying the connection after Close must not run OnClose a second time.
  conn.reset();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(co_await ReadText(*links.Outbound.Reader), "last");
  // The two directions end differently: data already written can be read to the end, but the far
  // side can no longer send.
  EXPECT_EQ((co_await links.Outbound.Writer->Write(AsBytes("x"))).error(), ErrClosedPipe);
}

}  // namespace
}  // namespace duvu::transport::pipe

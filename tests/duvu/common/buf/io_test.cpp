/*
 * Checks how buffered reading, buffered writing and Copy treat errors, ends and batch sizes.
 * Scripted readers hand out given pieces and then an error, and recording writers keep what
 * reached them, so a test compares both sides of a transfer. For the overlap of reading and
 * writing, GatedWriter stalls a write at will while CountingReader shows how far reading has gone
 * meanwhile.
 */
#include <deque>

#include "duvu/common/async/task_group.h"
#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/buf/buffered_writer.h"
#include "duvu/common/buf/copy.h"
#include "tests/support/async_test.h"
#include "tests/support/scripted_io.h"

namespace duvu::buf {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::SizeIs;

CO_TEST(BufferedReader, DeliversDataBeforeTheErrorThatFollowsIt) {
  const Error reset("reset");
  ScriptedReader source({"", "a", "", "bc", "def"}, reset);
  BufferedReader reader(source);
  EXPECT_EQ(co_await reader.ReadByte(), 'a');
  EXPECT_EQ(co_await reader.ReadString(3), "bcd");
  // Only "ef" is left, so the read fails with the source's own error, and the two bytes stay held
  // for the next call.
  EXPECT_EQ((co_await reader.ReadString(3)).error(), reset);
  EXPECT_EQ(CO_VALUE_OF(co_await reader.ReadMultiBuffer()).String(), "ef");
  EXPECT_EQ((co_await reader.ReadAtMost(1)).error(), reset);
}

CO_TEST(BufferedReader, TellsACleanEndFromATruncation) {
  auto source = ScriptedReader::Trickling("abc");
  BufferedReader reader(source);
  EXPECT_EQ((co_await reader.ReadArray<4>()).error(), ErrUnexpectedEOF);
  // The failed read consumed nothing: its three bytes are still held, gathered in one buffer.
  EXPECT_EQ(reader.Held().Count(), 1);
  EXPECT_EQ((co_await reader.Discard(4)).error(), ErrUnexpectedEOF);
  // The failed Discard did use up the three bytes. With nothing held, the same end of the source
  // is now a clean one.
  EXPECT_EQ((co_await reader.ReadArray<4>()).error(), ErrEOF);
}

CO_TEST(ReadAllToBytes, TakesOnlyACleanEndForSuccess) {
  // An error that merely has ErrEOF beneath it is not equal to ErrEOF, so it must count as a
  // failure.
  const Error wrapped = Fail("reading chunk").Base(ErrEOF);
  ScriptedReader whole({"ab", "c"}), cut({"ab"}, ErrUnexpectedEOF), cut_below({"ab"}, wrapped);
  EXPECT_EQ(co_await ReadAllToBytes(whole), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ((co_await ReadAllToBytes(cut)).error(), ErrUnexpectedEOF);
  EXPECT_EQ((co_await ReadAllToBytes(cut_below)).error(), wrapped);
}

CO_TEST(BufferedWriter, SendsAHeaderAndItsPayloadTogether) {
  RecordingWriter sink;
  BufferedWriter writer(sink);
  CO_VALUE_OF(co_await writer.Write(AsBytes("head")));
  CO_VALUE_OF(co_await writer.Write(Bytes(kSize)));
  CO_VALUE_OF(co_await writer.SetBuffered(false));
  CO_VALUE_OF(co_await writer.Write(AsBytes("x")));
  // The first write carries "head" and 8188 bytes of the payload; the last 4 go out when buffering
  // is switched off, and "x" then passes straight through.
  EXPECT_THAT(sink.writes, ElementsAre(SizeIs(kSize), SizeIs(4), "x"));
}

CO_TEST(Copy, CountsAndTellsWhichSideFailed) {
  const Error cut_off = Fail("frame").Base(ErrEOF);
  ScriptedReader good({"ab", "", "c"}), bad({"d"}, Error("read")), cut({"x"}, cut_off), more({"e"});
  RecordingWriter sink;
  int64_t size = 0;
  EXPECT_TRUE(co_await Copy(good, sink, {.CountSize = &size}));
  EXPECT_EQ(size, 3);
  EXPECT_FALSE(IsWriteError((co_await Copy(bad, sink)).error()));
  // The cause is ErrEOF, yet Copy must hand the error back and not take it for the end.
  EXPECT_EQ((co_await Copy(cut, sink)).error(), cut_off);
  sink.outcome = Error("write");
  const Error error = (co_await Copy(more, sink)).error();
  EXPECT_TRUE(IsWriteError(error));
  // The mark of a write error leaves the text as it was.
  EXPECT_EQ(error.String(), "write");
  // Empty pieces are never written, and "e" is listed because the sink records a write even when
  // it fails it.
  EXPECT_THAT(sink.writes, ElementsAre("ab", "c", "d", "x", "e"));
}

// Holds each write until it is let go, or fails it. It says that it seals beside the loop.
struct GatedWriter final : Writer {
  explicit GatedWriter(bool beside = true) : beside(beside) {}
  bool WorksBesideLoop() const override { return beside; }
  Task<Result<>> WriteMultiBuffer(MultiBuffer data) override {
    // Counted before the gate, so that a write still held shows as started.
    ++started;
    while (!open) CO_TRY(co_await opened.Wait());
    // Recorded before the outcome is given, so a failed write leaves its size here too.
    writes.push_back(data.Len());
    co_return outcome;
  }
  void Open() {
    open = true;
    // Waiters look at `open` again when woken, so it has to be set first.
    opened.WakeAll();
  }

  bool beside;
  int started = 0;
  bool open = false;
  WaitQueue opened;
  std::vector<size_t> writes;
  // What each write returns once the gate is open; success unless a test sets it.
  Result<> outcome;
};

// Counts its reads, and after its pieces waits for ever.
struct CountingReader final : Reader {
  explicit CountingReader(std::deque<size_t> pieces) : pieces(std::move(pieces)) {}
  Task<Result<MultiBuffer>> ReadMultiBuffer() override {
    // Counted on entry, so a read that is still waiting is included.
    ++reads;
    if (pieces.empty()) {
      // Ends only when the reading task is stopped, and then with the error of the stop.
      CO_TRY(co_await Sleep(Duration::max()));
      co_return ErrEOF;
    }
    const size_t size = pieces.front();
    pieces.pop_front();
    // A size of 0 in the script stands for the end of the stream.
    if (size == 0) co_return ErrEOF;
    co_return MultiBuffer::FromBytes(Bytes(size));
  }

  std::deque<size_t> pieces;
  int reads = 0;
};

// A large batch for a writer that seals beside the loop is written while the next one is read; any other
// batch, as interactive traffic wants it, before.
CO_TEST(Copy, ReadsOnWhileALargeBatchIsSealedBesideAndEndsOnlyOnceItIsWritten) {
  constexpr size_t kLarge = 256 << 10;
  for (const bool beside : {true, false}) {
    CountingReader reader({kLarge, 10, 0});
    GatedWriter writer(beside);
    TaskGroup group;
    std::optional<Result<>> copied;
    group.Spawn([&]() -> Task<> { copied = co_await Copy(reader, writer); });
    co_await Settle();
    EXPECT_EQ(writer.started, 1);
    // With the gate shut, a writer beside the loop lets the 10 bytes be read as well, but no
    // further: that batch must wait for the large one.
    EXPECT_EQ(reader.reads, beside ? 2 : 1);
    writer.Open();
    co_await Settle();
    EXPECT_EQ(reader.reads, 3);
    // A copy still stuck would leave this empty, and the lines below read its value.
    CO_ASSERT(copied.has_value());
    EXPECT_TRUE(*copied);
    EXPECT_THAT(writer.writes, ElementsAre(kLarge, 10u));
  }
}

CO_TEST(Copy, ALargeWriteThatFailsEndsTheReadBeside) {
  CountingReader reader({256 << 10});
  GatedWriter writer;
  writer.outcome = Error("write");
  writer.Open();
  const Error error = (co_await Copy(reader, writer)).error();
  EXPECT_TRUE(IsWriteError(error));
  EXPECT_EQ(error.String(), "write");
  // The second read had begun and would wait for ever, so Copy can return only by stopping it.
  EXPECT_EQ(reader.reads, 2);
}

}  // namespace
}  // namespace duvu::buf

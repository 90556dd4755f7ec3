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
  EXPECT_EQ((co_await reader.ReadString(3)).error(), reset);
  EXPECT_EQ(CO_VALUE_OF(co_await reader.ReadMultiBuffer()).String(), "ef");
  EXPECT_EQ((co_await reader.ReadAtMost(1)).error(), reset);
}

CO_TEST(BufferedReader, TellsACleanEndFromATruncation) {
  auto source = ScriptedReader::Trickling("abc");
  BufferedReader reader(source);
  EXPECT_EQ((co_await reader.ReadArray<4>()).error(), ErrUnexpectedEOF);
  EXPECT_EQ(reader.Held().Count(), 1);
  EXPECT_EQ((co_await reader.Discard(4)).error(), ErrUnexpectedEOF);
  EXPECT_EQ((co_await reader.ReadArray<4>()).error(), ErrEOF);
}

CO_TEST(ReadAllToBytes, TakesOnlyACleanEndForSuccess) {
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
  EXPECT_EQ((co_await Copy(cut, sink)).error(), cut_off);
  sink.outcome = Error("write");
  const Error error = (co_await Copy(more, sink)).error();
  EXPECT_TRUE(IsWriteError(error));
  EXPECT_EQ(error.String(), "write");
  EXPECT_THAT(sink.writes, ElementsAre("ab", "c", "d", "x", "e"));
}

}  // namespace
}  // namespace duvu::buf

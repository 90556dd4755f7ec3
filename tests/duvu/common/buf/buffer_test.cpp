/*
 * Pins the arithmetic of buffers and of chains of them, where one buffer holds at most kSize, 8192
 * bytes. OfSizes builds a chain and Sizes reads its shape back, so that a test can name the bounds
 * that a merge, split or compaction must leave.
 */
#include <gmock/gmock.h>

#include "duvu/common/buf/multi_buffer.h"

namespace duvu::buf {
namespace {

using testing::ElementsAre;

MultiBuffer OfSizes(std::initializer_list<size_t> sizes) {
  MultiBuffer data;
  // The letter comes from the count before the append: 'a' for the first buffer, 'b' for the
  // second, empty ones counted too.
  for (const size_t size : sizes) data.Append(Buffer::FromBytes(Bytes(size, 'a' + data.Count())));
  return data;
}

std::vector<size_t> Sizes(const MultiBuffer& data) {
  std::vector<size_t> sizes;
  for (const Buffer& buffer : data) sizes.push_back(buffer.Len());
  return sizes;
}

TEST(BufferDeathTest, RefusesToLeaveItsBoundsInEveryBuild) {
  Buffer buffer = Buffer::FromBytes(AsBytes("abc"));
  // With one byte given up in front, a resize to kSize would end one past the storage.
  buffer.Advance(1);
  EXPECT_DEATH(buffer.Extend(kSize), "extending out of bound");
  EXPECT_DEATH(buffer.Resize(0, kSize), "Invalid slice");
  EXPECT_DEATH(buffer.Resize(2, 1), "Invalid slice");
  EXPECT_DEATH(buffer.Byte(-1), "out of range");
  EXPECT_DEATH(Buffer::FromBytes(Bytes(kSize + 1)), "extending out of bound");
}

TEST(MultiBuffer, MergesBytesIntoTheLastBufferFirst) {
  MultiBuffer data = OfSizes({8000});
  data.MergeBytes(Bytes(9000));
  // 192 bytes fill up the first buffer; the other 8808 make 8192 and 616.
  EXPECT_THAT(Sizes(data), ElementsAre(8192, 8192, 616));
}

TEST(MultiBuffer, SplitsBySizeCuttingOnlyAFirstBuffer) {
  MultiBuffer data = OfSizes({100, 200, 300});
  // 100 + 200 would pass 250, and only a first buffer may be cut, so just the 100 come.
  EXPECT_THAT(Sizes(data.SplitSize(250)), ElementsAre(100));
  EXPECT_EQ(data.SplitSize(3).String(), "bbb");
  EXPECT_THAT(Sizes(data.SplitSize(497)), ElementsAre(197, 300));
  EXPECT_EQ(data.Count(), 0);
}

TEST(MultiBuffer, SplitsBytesAcrossBuffersButDatagramsNever) {
  MultiBuffer data = OfSizes({0, 2, 5, 1});
  uint8_t out[3];
  EXPECT_EQ(data.SplitBytes(out), 3);
  EXPECT_EQ(AsText(out), "bbc");
  // Four 'c' are left in this buffer; three fit into the output and the fourth is dropped.
  EXPECT_EQ(data.SplitFirstBytes(out), 3);
  EXPECT_EQ(data.String(), "d");
}

TEST(MultiBuffer, CompactsWithoutChangingTheContent) {
  MultiBuffer data = OfSizes({1, 3000, 3000, 0, 3000, 8000, 100});
  data.SplitFirst();
  const std::string content = data.String();
  data.Compact();
  // 3000 + 3000 join, a third would make 9000, and 3000 + 8000 is too much as well, but 8000 + 100
  // fits.
  EXPECT_THAT(Sizes(data), ElementsAre(6000, 3000, 8100));
  EXPECT_EQ(data.String(), content);
}

}  // namespace
}  // namespace duvu::buf

#include "duvu/common/buf/io.h"

#include "duvu/common/async/cancel.h"

namespace duvu::buf {

Task<Result<MultiBuffer>> Reader::ReadMultiBufferTimeout(Duration limit) {
  if (!IsTimeoutReader()) co_return NotTimeoutReaderError;
  auto data = co_await WithTimeout(limit, ReadMultiBuffer());
  if (!data && data.error().Is(ErrDeadlineExceeded)) {
    // It may have been the caller's own deadline.
    CO_TRY(co_await CheckCancelled{});
    co_return ReadTimeoutError;
  }
  co_return data;
}

Writer& DiscardingWriter() {
  static struct : Writer {
    Task<Result<>> WriteMultiBuffer(MultiBuffer) override { co_return {}; }
  } writer;
  return writer;
}

Task<Result<MultiBuffer>> ReadFrom(Reader& reader) {
  MultiBuffer all;
  for (;;) {
    auto data = co_await reader.ReadMultiBuffer();
    // Only the clean end itself: an error that merely has it as a cause is a cut.
    if (!data && data.error() == ErrEOF) co_return all;
    if (!data) co_return data.error();
    for (const Buffer& buffer : *data) all.MergeBytes(buffer.Bytes());
  }
}

Task<Result<Bytes>> ReadAllToBytes(Reader& reader) {
  const MultiBuffer all = CO_TRY(co_await ReadFrom(reader));
  Bytes bytes(all.Len());
  all.Copy(bytes);
  co_return bytes;
}

}  // namespace duvu::buf

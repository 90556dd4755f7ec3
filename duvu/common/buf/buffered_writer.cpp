#include "duvu/common/buf/buffered_writer.h"

namespace duvu::buf {

Task<Result<>> BufferedWriter::WriteMultiBuffer(MultiBuffer data) {
  if (!buffered_) return Pass(std::move(data));
  for (const Buffer& buffer : data) held_.MergeBytes(buffer.Bytes());
  const size_t whole = held_.Len() / kSize * kSize;
  return Pass(whole > 0 ? held_.SplitSize(whole) : MultiBuffer());
}

Task<Result<>> BufferedWriter::Flush() { co_return co_await Pass(std::move(held_)); }

Task<Result<>> BufferedWriter::SetBuffered(bool buffered) {
  buffered_ = buffered;
  if (!buffered) co_return co_await Flush();
  co_return {};
}

Task<Result<>> BufferedWriter::Pass(MultiBuffer data) {
  if (data.IsEmpty()) co_return {};
  const auto lock = CO_TRY(co_await writing_.Lock());
  co_return co_await inner_.WriteMultiBuffer(std::move(data));
}

}  // namespace duvu::buf

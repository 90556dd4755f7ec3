#include "duvu/common/buf/copy.h"

namespace duvu::buf {
namespace {

std::error_code WriteSide() {
  static const struct Category : std::error_category {
    const char* name() const noexcept override { return "copy"; }
    std::string message(int) const override { return "write error"; }
  } category{};
  return {1, category};
}

}  // namespace

Task<Result<>> Copy(Reader& reader, Writer& writer, CopyOptions options) {
  for (;;) {
    auto data = co_await reader.ReadMultiBuffer();
    if (!data && data.error() == ErrEOF) co_return {};
    // A reader may fail with the write error of a copy of its own, which is not ours.
    if (!data) co_return IsWriteError(data.error()) ? *data.error().Unwrap() : data.error();

    const auto size = static_cast<int64_t>(data->Len());
    if (size == 0) continue;
    if (options.UpdateActivity) options.UpdateActivity->Update();
    if (options.CountSize) *options.CountSize += size;
    if (options.AddToStatCounter) options.AddToStatCounter->Add(size);

    const Result<> written = co_await writer.WriteMultiBuffer(std::move(*data));
    if (!written) co_return written.error().Marked(WriteSide());
  }
}

bool IsWriteError(const Error& error) { return error.Code() == WriteSide(); }

Task<Result<>> CopyOnceTimeout(Reader& reader, Writer& writer, Duration limit) {
  MultiBuffer data = CO_TRY(co_await reader.ReadMultiBufferTimeout(limit));
  co_return co_await writer.WriteMultiBuffer(std::move(data));
}

Task<Result<MultiBuffer>> ReadEarlyData(Reader& reader, Duration limit) {
  auto data = co_await reader.ReadMultiBufferTimeout(limit);
  if (data) co_return data;
  const Error& error = data.error();
  if (error == ReadTimeoutError || error == NotTimeoutReaderError || error.Is(ErrEOF))
    co_return MultiBuffer();
  co_return error;
}

}  // namespace duvu::buf

#include "duvu/common/buf/copy.h"

#include <memory>

#include "duvu/common/async/task_group.h"

namespace duvu::buf {
namespace {

// A batch at least this large is written while the next one is read, where the writer seals it beside the
// loop or the reader opens the next one there, so that the loop is busy meanwhile. A smaller one is written
// before the next read, as interactive traffic wants it, and so is any batch between sockets: there the
// overlap gains nothing, and reads made while a write waits come smaller.
constexpr size_t kBytesWrittenBehind = 64 << 10;

std::error_code WriteSide() {
  static const struct Category : std::error_category {
    const char* name() const noexcept override { return "copy"; }
    std::string message(int) const override { return "write error"; }
  } category{};
  return {1, category};
}

// The one write that runs while the copy reads on. Its failure stops that read, and is the copy's result.
class WriteBehind {
 public:
  explicit WriteBehind(CancelScope* copy) : copy_(copy), writing_(copy) {}

  void Start(Task<Result<>> write) {
    reading_ = std::make_unique<CancelScope>(copy_);
    writing_.Spawn(std::move(write), [this](Result<> written) {
      if (written) return;
      failure_ = written.error();
      reading_->Cancel(*failure_);
    });
  }

  Task<Result<MultiBuffer>> Read(Reader& reader) {
    Task<Result<MultiBuffer>> read = reader.ReadMultiBuffer();
    if (!writing_.Empty()) read.In(*reading_);
    return read;
  }

  bool Writing() const { return !writing_.Empty(); }
  TaskGroup::UntilEmpty Written() { return TaskGroup::UntilEmpty(writing_); }
  Result<> Outcome() const {
    if (failure_) return failure_->Marked(WriteSide());
    return {};
  }

 private:
  CancelScope* copy_;
  // For each read while a write runs, since a cancelled scope stays so.
  std::unique_ptr<CancelScope> reading_;
  std::optional<Error> failure_;
  // Last, so that a copy dropped where it stands drops the write before the rest.
  TaskGroup writing_;
};

void Tell(const CopyOptions& options, int64_t size) {
  if (options.UpdateActivity) options.UpdateActivity->Update();
  if (options.CountSize) *options.CountSize += size;
  if (options.AddToStatCounter) options.AddToStatCounter->Add(size);
}

// The rest of a copy from its first large batch on, in a frame of its own.
Task<Result<>> CopyWritingBehind(Reader& reader, Writer& writer, CopyOptions options, MultiBuffer first) {
  WriteBehind behind(co_await CurrentScope{});
  behind.Start(writer.WriteMultiBuffer(std::move(first)));
  for (;;) {
    auto data = co_await behind.Read(reader);
    while (behind.Writing()) co_await behind.Written();
    CO_TRY(behind.Outcome());
    if (!data && data.error() == ErrEOF) co_return {};
    if (!data) co_return IsWriteError(data.error()) ? *data.error().Unwrap() : data.error();

    const size_t size = data->Len();
    if (size == 0) continue;
    Tell(options, static_cast<int64_t>(size));
    if (size >= kBytesWrittenBehind) {
      behind.Start(writer.WriteMultiBuffer(std::move(*data)));
      continue;
    }
    const Result<> written = co_await writer.WriteMultiBuffer(std::move(*data));
    if (!written) co_return written.error().Marked(WriteSide());
  }
}

// The write of a batch, or from a large one on the rest of the copy, which leaves an error in the batch's
// place to tell so: the copy then keeps nothing more in its frame across the one await that serves both.
// Inlined, it would give the compiler the tasks to lay out in the copy's frame, which idle connections keep.
[[gnu::noinline]] Task<Result<>> WriteOrCopyOn(Reader& reader, Writer& writer, const CopyOptions& options,
                                               Result<MultiBuffer>& data) {
  if (data->Len() < kBytesWrittenBehind || !(reader.WorksBesideLoop() || writer.WorksBesideLoop()))
    return writer.WriteMultiBuffer(std::move(*data));
  Task<Result<>> rest = CopyWritingBehind(reader, writer, options, std::move(*data));
  static const Error went_behind("the copy writes behind");
  data = went_behind;
  return rest;
}

}  // namespace

Task<Result<>> Copy(Reader& reader, Writer& writer, CopyOptions options) {
  for (;;) {
    auto data = co_await reader.ReadMultiBuffer();
    if (!data && data.error() == ErrEOF) co_return {};
    // A reader may fail with the write error of a copy of its own, which is not ours.
    if (!data) co_return IsWriteError(data.error()) ? *data.error().Unwrap() : data.error();

    const size_t size = data->Len();
    if (size == 0) continue;
    Tell(options, static_cast<int64_t>(size));
    // Made apart from its await, so that the frame keeps no argument across it.
    Task<Result<>> next = WriteOrCopyOn(reader, writer, options, data);
    const Result<> written = co_await std::move(next);
    if (!data) co_return written;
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

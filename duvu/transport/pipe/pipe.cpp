#include "duvu/transport/pipe/pipe.h"

#include "duvu/common/async/wait.h"
#include "duvu/features/policy/policy.h"

namespace duvu::transport::pipe {
namespace {

class Pipe {
 public:
  explicit Pipe(Options options) : options_(options) {}

  Task<Result<buf::MultiBuffer>> Read() {
    CO_TRY(co_await CheckCancelled{});
    while (queued_ == 0) {
      if (state_ != State::Open) co_return state_ == State::Closed ? ErrEOF : ErrClosedPipe;
      CO_TRY(co_await readers_.Wait());
    }
    queued_ = 0;
    writers_.WakeAll();
    co_return std::move(data_);
  }

  Task<Result<>> Write(buf::MultiBuffer data) {
    const size_t size = data.Len();
    if (size == 0) co_return {};
    while (state_ == State::Open && IsFull()) {
      if (options_.DiscardOverflow) co_return {};
      CO_TRY(co_await writers_.Wait());
    }
    if (state_ != State::Open) co_return ErrClosedPipe;

    const bool reader_is_behind = queued_ > 0;
    data_.MergeMulti(std::move(data));
    queued_ += size;
    used_ = true;
    readers_.WakeAll();
    // Keeps the queue short, and its bytes in the processor's cache. The write stands even if we are
    // cancelled.
    if (reader_is_behind) (void)co_await YieldTurn();
    co_return {};
  }

  void Close() { End(State::Closed); }
  bool IsComplete() const { return used_ && state_ == State::Closed; }

  void Interrupt() {
    if (state_ != State::Open) return;
    data_ = {};
    queued_ = 0;
    End(State::Interrupted);
  }

 private:
  enum class State { Open, Closed, Interrupted };

  // A buffer takes its whole block however little it holds, so the bytes alone would not bound the memory.
  static constexpr size_t kMostBuffers = 1024;

  bool IsFull() const {
    if (options_.SizeLimit < 0) return false;
    const auto limit = static_cast<size_t>(options_.SizeLimit);
    return queued_ > limit || data_.Count() > kMostBuffers + limit / buf::kSize;
  }

  void End(State state) {
    if (state_ != State::Open) return;
    state_ = state;
    readers_.WakeAll();
    writers_.WakeAll();
  }

  const Options options_;
  State state_ = State::Open;
  buf::MultiBuffer data_;
  size_t queued_ = 0;
  bool used_ = false;
  WaitQueue readers_, writers_;
};

class Reader final : public buf::Reader {
 public:
  explicit Reader(std::shared_ptr<Pipe> pipe) : pipe_(std::move(pipe)) {}
  ~Reader() override { Interrupt(); }

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return pipe_->Read(); }
  bool IsTimeoutReader() const override { return true; }
  bool IsComplete() const { return pipe_->IsComplete(); }
  void Interrupt() override { pipe_->Interrupt(); }

 private:
  std::shared_ptr<Pipe> pipe_;
};

class Writer final : public buf::Writer {
 public:
  explicit Writer(std::shared_ptr<Pipe> pipe) : pipe_(std::move(pipe)) {}
  ~Writer() override { Interrupt(); }

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override { return pipe_->Write(std::move(data)); }
  void Close() override { pipe_->Close(); }
  void Interrupt() override { pipe_->Interrupt(); }

 private:
  std::shared_ptr<Pipe> pipe_;
};

}  // namespace

Options OptionsFromContext(const Context& ctx) {
  return {.SizeLimit = features::policy::BufferPolicyFromContext(ctx).PerConnection};
}

Link New(Options options) {
  const auto pipe = std::make_shared<Pipe>(options);
  return {std::make_shared<Reader>(pipe), std::make_shared<Writer>(pipe)};
}

bool IsComplete(const buf::Reader& reader) {
  const auto* end = dynamic_cast<const Reader*>(&reader);
  return end && end->IsComplete();
}

LinkPair NewLinkPair(Options options) {
  const Link uplink = New(options), downlink = New(options);
  return {.Inbound = {downlink.Reader, uplink.Writer}, .Outbound = {uplink.Reader, downlink.Writer}};
}

}  // namespace duvu::transport::pipe

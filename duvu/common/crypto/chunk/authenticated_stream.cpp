#include "duvu/common/crypto/chunk/authenticated_stream.h"

#include <atomic>
#include <vector>

#include "duvu/common/async/compute_thread.h"
#include "duvu/common/async/defer.h"
#include "duvu/common/async/wait.h"
#include "duvu/common/crypto/random.h"

namespace duvu::crypto {
namespace {

using ChunkHeader = AuthenticationReader::ChunkHeader;

constexpr size_t kMaxChunksPerRead = 16;
// Below this much a batch is sealed or opened on the loop: handing it over would cost more than it spares.
constexpr size_t kBytesWorthHandingOver = 64 << 10;
// The most chunks of a batch that is opened, whose buffers are taken before it starts.
constexpr size_t kMostChunksOpened = 32;
// What the loop takes of a batch while it runs, so that it writes or hands out no smaller pieces.
constexpr size_t kChunksPerStep = 4;

// The `size` bytes from `offset` on, which the data holds, where they lie; none when they lie in too many
// buffers.
std::optional<std::span<const ByteView>> Pieces(const buf::MultiBuffer& data, size_t offset, size_t size,
                                                std::array<ByteView, Aead::kMostPieces>& storage) {
  size_t count = 0;
  for (const buf::Buffer& buffer : data) {
    if (size == 0) break;
    ByteView bytes = buffer.Bytes();
    if (offset >= bytes.size()) {
      offset -= bytes.size();
      continue;
    }
    bytes = bytes.subspan(std::exchange(offset, 0));
    if (count == storage.size()) return std::nullopt;
    storage[count] = bytes.first(std::min(size, bytes.size()));
    size -= storage[count++].size();
  }
  return std::span(storage).first(count);
}

// Both read what they seal or open where it lies in the buffers, rather than gather it first.
Result<ByteSpan> OpenFrom(Authenticator& auth, ByteSpan out, const buf::MultiBuffer& sealed) {
  std::array<ByteView, Aead::kMostPieces> storage;
  if (const auto pieces = Pieces(sealed, 0, out.size(), storage)) return auth.OpenPieces(out, *pieces);
  return auth.Open(out, sealed.Peek(0, out));
}

Result<ByteSpan> SealFrom(Authenticator& auth, ByteSpan out, const buf::MultiBuffer& plaintext, size_t offset,
                          size_t size) {
  std::array<ByteView, Aead::kMostPieces> storage;
  if (const auto pieces = Pieces(plaintext, offset, size, storage)) return auth.SealPieces(out, *pieces);
  return auth.Seal(out, plaintext.Peek(offset, out.first(size)));
}

// The padding is drawn before the size is decoded, as the writer draws it before it encodes.
Result<ChunkHeader> DecodeHeader(const ChunkFormat& format, ByteView field) {
  const uint16_t padding = format.padding ? format.padding->NextPaddingLen() : 0;
  const size_t size = TRY(format.size_parser->Decode(field));
  const size_t empty_chunk = format.auth->Overhead() + padding;
  if (size == empty_chunk) return ErrEOF;
  if (size < empty_chunk) return Fail("chunk too short: ", size);
  return ChunkHeader{size, padding};
}

bool FitsOneBuffer(ChunkHeader header) { return header.size - header.padding <= buf::kSize; }

// Lays out a chunk of `size` bytes of payload: its size field, then the room for the sealed payload, which it
// gives, then its padding. The payload's nonce comes after the size field's.
Result<ByteSpan> LayOutChunk(const ChunkFormat& format, size_t size, buf::Buffer& chunk) {
  const size_t sealed_size = size + format.auth->Overhead();
  const size_t padding = format.padding ? format.padding->NextPaddingLen() : 0;
  const size_t total = format.size_parser->SizeBytes() + sealed_size + padding;
  if (total > buf::kSize) return Fail("size too large: ", total);

  format.size_parser->Encode(static_cast<uint16_t>(sealed_size + padding),
                             chunk.Extend(format.size_parser->SizeBytes()));
  const ByteSpan sealed = chunk.Extend(sealed_size);
  FillRandom(chunk.Extend(padding));
  return sealed;
}

Result<> SealChunk(const ChunkFormat& format, const buf::MultiBuffer& source, size_t offset, size_t size,
                   buf::Buffer& chunk) {
  TRY(SealFrom(*format.auth, TRY(LayOutChunk(format, size, chunk)), source, offset, size));
  return {};
}

// Whether the format's chunks can be done apart, keying the two ciphers for it the first time.
bool KeyApart(const ChunkFormat& format, std::unique_ptr<Aead>& own, std::shared_ptr<Aead>& lent) {
  if (own) return true;
  own = format.auth->CloneAead();
  if (!own) return false;
  lent = own->Clone();
  return true;
}

// Seal or open a payload with a nonce drawn before, where it lies, as the two functions above do. Neither
// drops a buffer, so that the compute thread may run them.
void SealApart(Aead& aead, const Nonce& nonce, ByteSpan out, const buf::MultiBuffer& plaintext, size_t offset,
               size_t size) {
  std::array<ByteView, Aead::kMostPieces> storage;
  if (const auto pieces = Pieces(plaintext, offset, size, storage)) {
    aead.SealTo(out, nonce.View(), *pieces);
  } else {
    aead.SealTo(out, nonce.View(), plaintext.Peek(offset, out.first(size)));
  }
}

Result<ByteSpan> OpenApart(Aead& aead, const Nonce& nonce, ByteSpan out, const buf::MultiBuffer& sealed,
                           size_t offset) {
  std::array<ByteView, Aead::kMostPieces> storage;
  if (const auto pieces = Pieces(sealed, offset, out.size(), storage))
    return aead.OpenTo(out.first(out.size() - Aead::kOverhead), nonce.View(), *pieces);
  return aead.OpenTo(out, nonce.View(), sealed.Peek(offset, out));
}

// The first `size` bytes, moved whole where they fill buffers, and copied where they end inside one.
buf::MultiBuffer SplitExactly(buf::MultiBuffer& data, size_t size) {
  buf::MultiBuffer front = data.SplitSize(size);
  if (const size_t rest = size - front.Len(); rest > 0) data.SplitBytes(front.Append({}).Extend(rest));
  return front;
}

// A batch whose chunks are sealed or opened by the compute thread and by the loop together. Each takes the
// next chunk that nobody has taken through one atomic index, so neither idles while work is left: the thread
// from the start, the loop whenever too few chunks are done for it to write or hand out. The loop takes
// every buffer beforehand and frees them, as it does those of the input, so the thread only writes bytes
// that it was handed, each side with a cipher of its own. The thread's part ends by a post that holds the
// batch, so that the batch is always freed on the loop; the loop sleeps only while the thread finishes the
// last chunks, and that post wakes it.
class Batch {
 public:
  struct Payload {
    size_t offset;
    // Of the plaintext when sealed, of the sealed payload when opened.
    size_t size;
    Nonce nonce;
  };

  Batch(std::shared_ptr<Aead> lent, buf::MultiBuffer input, size_t room)
      : lent_(std::move(lent)), input_(std::move(input)) {
    payloads_.reserve(room);
    chunks_.reserve(room);
  }
  virtual ~Batch() = default;

  size_t Count() const { return payloads_.size(); }

  static void Start(std::shared_ptr<Batch> batch) {
    batch->states_ = std::make_unique<std::atomic<State>[]>(batch->Count());
    RunOnComputeThread([batch = std::move(batch)]() mutable {
      batch->Work();
      Post([batch = std::move(batch)] {
        batch->finished_ = true;
        batch->changed_.WakeAll();
      });
    });
  }

  // Nobody takes another chunk. The loop side calls it when it goes without the rest.
  void Abandon() { wanted_.store(false, std::memory_order_release); }

  // Waits until at least `least` chunks that were not taken are done, or all that the batch will give; gives
  // how many are there to take, which is none only once all are taken. Meanwhile the loop does the chunks
  // that nobody has taken with `own`, and sleeps only while the thread does the last.
  Task<Result<size_t>> Ready(Aead& own, size_t least) {
    for (;;) {
      while (checked_ < Count() && StateOf(checked_) == State::kDone) ++checked_;
      const size_t count = checked_ - taken_;
      if (count >= least || checked_ == Count() || StateOf(checked_) == State::kFailed) co_return count;
      if (DoNext(own, own_failure_, own_failed_at_)) continue;
      // Only a batch that was given up has chunks that nobody will do.
      if (finished_) co_return count;
      CO_TRY(co_await changed_.Wait());
    }
  }

  buf::MultiBuffer Take(size_t count) {
    buf::MultiBuffer taken;
    taken.Reserve(count);
    for (const size_t end = taken_ + count; taken_ < end; ++taken_) taken.Append(std::move(chunks_[taken_]));
    return taken;
  }

  // Once all that it gives has been taken: the failure of the first chunk that failed, if one did.
  std::optional<Error> End() const {
    if (checked_ == Count() || StateOf(checked_) != State::kFailed) return std::nullopt;
    return checked_ == own_failed_at_ ? own_failure_ : failure_;
  }

 protected:
  // Each chunk's payload lies at `payloads_[i]` in the input, and goes into `chunks_[i]`.
  virtual Result<> Do(Aead& aead, size_t index) = 0;

  std::vector<Payload> payloads_;
  std::vector<buf::Buffer> chunks_;
  const std::shared_ptr<Aead> lent_;
  // What the payloads lie in, which neither side changes while the batch runs.
  buf::MultiBuffer input_;

 private:
  enum class State : uint8_t { kWaiting, kDone, kFailed };

  State StateOf(size_t index) const { return states_[index].load(std::memory_order_acquire); }

  // Takes the next chunk that nobody has and does it, unless none is left or the batch was given up. A
  // failure gives the batch up, so that it ends there.
  bool DoNext(Aead& aead, std::optional<Error>& failure, size_t& failed_at) {
    if (!wanted_.load(std::memory_order_acquire)) return false;
    const size_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= Count()) return false;
    Result<> done = Do(aead, index);
    if (!done) {
      failure = done.error();
      failed_at = index;
      Abandon();
    }
    states_[index].store(done ? State::kDone : State::kFailed, std::memory_order_release);
    return true;
  }

  void Work() {
    while (DoNext(*lent_, failure_, failed_at_)) {
    }
  }

  std::unique_ptr<std::atomic<State>[]> states_;
  std::atomic<size_t> next_ = 0;
  std::atomic<bool> wanted_ = true;
  // The thread's until its part has ended, or until the loop has seen its chunk fail.
  std::optional<Error> failure_;
  size_t failed_at_ = SIZE_MAX;
  // The loop's.
  std::optional<Error> own_failure_;
  size_t own_failed_at_ = SIZE_MAX;
  size_t taken_ = 0;
  // The first chunk not known to be done.
  size_t checked_ = 0;
  bool finished_ = false;
  WaitQueue changed_;
};

}  // namespace

struct AuthenticationReader::Opening final : Batch {
  using Batch::Batch;

  // The chunk's size field has been taken; its payload lies at `offset` in the input.
  void Add(size_t offset, size_t sealed_size, Nonce nonce) {
    payloads_.push_back({offset, sealed_size, nonce});
    chunks_.emplace_back();
  }

  void Hold(buf::MultiBuffer sealed) { input_ = std::move(sealed); }

  Result<> Do(Aead& aead, size_t index) override {
    const Payload& payload = payloads_[index];
    buf::Buffer& chunk = chunks_[index];
    chunk.Extend(
        TRY(OpenApart(aead, payload.nonce, chunk.Room().first(payload.size), input_, payload.offset)).size());
    return {};
  }
};

struct AuthenticationWriter::Sealing final : Batch {
  Sealing(std::shared_ptr<Aead> lent, buf::MultiBuffer data, size_t room, size_t start_of_payload)
      : Batch(std::move(lent), std::move(data), room), start_of_payload(start_of_payload) {}

  Result<> Add(const ChunkFormat& format, size_t offset, size_t size) {
    TRY(LayOutChunk(format, size, chunks_.emplace_back()));
    payloads_.push_back({offset, size, TRY(format.auth->DrawNonce())});
    return {};
  }

  Result<> Do(Aead& aead, size_t index) override {
    const Payload& payload = payloads_[index];
    const ByteSpan sealed = chunks_[index].Bytes().subspan(start_of_payload, payload.size + Aead::kOverhead);
    SealApart(aead, payload.nonce, sealed, input_, payload.offset, payload.size);
    return {};
  }

  const size_t start_of_payload;
};

AuthenticationReader::~AuthenticationReader() {
  if (opening_) opening_->Abandon();
}

// Waiting for a batch can be cancelled without loss: the batch stays, and the next read goes on with it.
Task<Result<buf::MultiBuffer>> AuthenticationReader::ReadMultiBuffer() {
  for (;;) {
    if (opening_) {
      const size_t ready = CO_TRY(co_await opening_->Ready(*own_aead_, kChunksPerStep));
      if (ready > 0) co_return opening_->Take(ready);
      TakeBack();
      continue;
    }
    if (!end_ && inner_.BufferedBytes() < BytesNeeded()) {
      const Result<> filled = co_await inner_.Fill(BytesNeeded());
      CO_TRY(header_ ? NoEOF(filled) : filled);
    }
    if (!WorthOpeningApart()) break;
    StartOpening();
    if (!opening_) break;
  }

  buf::MultiBuffer out;
  while (!end_ && out.Count() < kMaxChunksPerRead) {
    if (inner_.BufferedBytes() < BytesNeeded()) {
      if (out.Count() > 0) break;
      const Result<> filled = co_await inner_.Fill(BytesNeeded());
      CO_TRY(header_ ? NoEOF(filled) : filled);
    }
    if (const Result<> taken = header_ ? TakeBody(out) : TakeHeader(); !taken) end_ = taken.error();
  }
  if (out.Count() == 0) co_return *end_;
  co_return out;
}

// A chunk too large for one buffer is opened on the loop.
bool AuthenticationReader::WorthOpeningApart() {
  return !end_ && inner_.BufferedBytes() >= kBytesWorthHandingOver && (!header_ || FitsOneBuffer(*header_)) &&
         KeyApart(format_, own_aead_, lent_aead_);
}

// Takes the size fields of the chunks that have arrived whole, in order, and leaves the rest held.
void AuthenticationReader::StartOpening() {
  buf::MultiBuffer& held = inner_.Held();
  const size_t total = held.Len();
  auto batch = std::make_shared<Opening>(lent_aead_, buf::MultiBuffer(),
                                         std::min(kMostChunksOpened, total / buf::kSize + 1));
  size_t offset = 0;
  while (batch->Count() < kMostChunksOpened) {
    if (!header_) {
      std::array<uint8_t, ChunkSizeParser::kMaxSizeBytes> storage;
      const ByteSpan field = std::span(storage).first(format_.size_parser->SizeBytes());
      if (total - offset < field.size()) break;
      Result<ChunkHeader> decoded = DecodeHeader(format_, held.Peek(offset, field));
      offset += field.size();
      if (!decoded) {
        end_ = decoded.error();
        break;
      }
      header_ = *decoded;
    }
    if (total - offset < header_->size || !FitsOneBuffer(*header_)) break;
    Result<Nonce> nonce = format_.auth->DrawNonce();
    if (!nonce) {
      end_ = nonce.error();
      break;
    }
    batch->Add(offset, header_->size - header_->padding, *nonce);
    offset += std::exchange(header_, std::nullopt)->size;
  }
  if (offset > 0) batch->Hold(SplitExactly(held, offset));
  if (batch->Count() == 0) return;

  opening_ = batch;
  Batch::Start(batch);
}

// A failure among the payloads ends the stream after the chunks before it.
void AuthenticationReader::TakeBack() {
  const std::shared_ptr<Opening> done = std::exchange(opening_, nullptr);
  if (auto failure = done->End()) end_ = std::move(failure);
}

Result<> AuthenticationReader::TakeHeader() {
  std::array<uint8_t, ChunkSizeParser::kMaxSizeBytes> storage;
  const ByteSpan field = std::span(storage).first(format_.size_parser->SizeBytes());
  inner_.Held().SplitBytes(field);
  header_ = TRY(DecodeHeader(format_, field));
  return {};
}

Result<> AuthenticationReader::TakeBody(buf::MultiBuffer& out) {
  const ChunkHeader header = *std::exchange(header_, std::nullopt);
  const size_t sealed_size = header.size - header.padding;
  buf::MultiBuffer& held = inner_.Held();

  if (FitsOneBuffer(header)) {
    buf::Buffer buffer;
    const ByteSpan room = buffer.Room().first(sealed_size);
    buffer.Extend(TRY(OpenFrom(*format_.auth, room, held)).size());
    out.Append(std::move(buffer));
  } else {
    const bytespool::Block block(sealed_size);
    const ByteSpan room = block.Span().first(sealed_size);
    const ByteView plaintext = TRY(OpenFrom(*format_.auth, room, held));
    if (format_.transfer_type == protocol::TransferType::Stream) {
      out.MergeBytes(plaintext);
    } else if (plaintext.size() <= buf::kSize) {
      out.Append(buf::Buffer::FromBytes(plaintext));
    }
  }
  held.Advance(header.size);
  return {};
}

AuthenticationWriter::~AuthenticationWriter() {
  if (sealing_) sealing_->Abandon();
}

Task<Result<>> AuthenticationWriter::WriteMultiBuffer(buf::MultiBuffer data) {
  if (sealing_) co_return Fail("an earlier write was given up while it was sealed");
  const bool packets = format_.transfer_type == protocol::TransferType::Packet && !data.IsEmpty();
  if (!packets && data.Len() >= kBytesWorthHandingOver && KeyApart(format_, own_aead_, lent_aead_))
    co_return co_await WriteSealedApart(std::move(data));
  buf::MultiBuffer chunks = packets ? SealPackets(std::move(data)) : CO_TRY(SealStream(std::move(data)));
  if (chunks.IsEmpty()) co_return {};
  co_return co_await inner_.WriteMultiBuffer(std::move(chunks));
}

// A write that fails or is given up stops the batch, and leaves it in place, so that no later write can go on
// with a stream that is out of step.
Task<Result<>> AuthenticationWriter::WriteSealedApart(buf::MultiBuffer data) {
  const size_t total = data.Len();
  const size_t max_payload = MaxPayload();
  auto batch = std::make_shared<Sealing>(lent_aead_, std::move(data), total / max_payload + 1,
                                         format_.size_parser->SizeBytes());
  for (size_t offset = 0; offset < total;) {
    const size_t size = std::min(total - offset, max_payload);
    CO_TRY(batch->Add(format_, offset, size));
    offset += size;
  }
  sealing_ = batch;
  Batch::Start(batch);
  Defer abandon([&batch] { batch->Abandon(); });
  while (const size_t ready = CO_TRY(co_await batch->Ready(*own_aead_, kChunksPerStep)))
    CO_TRY(co_await inner_.WriteMultiBuffer(batch->Take(ready)));
  sealing_ = nullptr;
  co_return {};
}

Result<buf::MultiBuffer> AuthenticationWriter::SealStream(buf::MultiBuffer data) {
  buf::MultiBuffer chunks;
  chunks.Reserve(data.Count() + 1);
  size_t offset = 0;
  const size_t total = data.Len();
  do {
    const size_t size = std::min(total - offset, MaxPayload());
    TRY(SealChunk(format_, data, offset, size, chunks.Append({})));
    offset += size;
  } while (offset < total);
  return chunks;
}

// The size is tested before any padding is drawn: a draw without a chunk would put the peer out of step.
buf::MultiBuffer AuthenticationWriter::SealPackets(buf::MultiBuffer data) {
  buf::MultiBuffer chunks;
  for (buf::Buffer& packet : data) {
    const size_t size = packet.Len();
    if (size == 0 || size > MaxPayload()) continue;
    const buf::MultiBuffer source = std::move(packet);
    buf::Buffer chunk;
    if (SealChunk(format_, source, 0, size, chunk)) chunks.Append(std::move(chunk));
  }
  return chunks;
}

size_t AuthenticationWriter::MaxPayload() const {
  return buf::kSize - format_.size_parser->SizeBytes() - format_.auth->Overhead() -
         (format_.padding ? format_.padding->MaxPaddingLen() : 0);
}

}  // namespace duvu::crypto

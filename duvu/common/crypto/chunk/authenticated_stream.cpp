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
// The loop seals or opens this fraction of a batch itself: it also reads and writes the sockets.
constexpr size_t kLoopShare = 4;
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

// A batch whose chunks from `first` on are sealed or opened on the compute thread, in order, while the loop
// does those before. The loop takes every buffer beforehand and frees them, as it does those of the input,
// so the thread only writes bytes that it was handed, with a cipher that it alone uses while it runs. Its
// end comes by a post that holds the batch, so that the batch is always freed on the loop.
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

  static void Start(std::shared_ptr<Batch> batch, size_t first) {
    batch->done_.store(first, std::memory_order_relaxed);
    batch->limit_ = batch->Count();
    RunOnComputeThread([batch = std::move(batch), first]() mutable {
      batch->Work(first);
      Post([batch = std::move(batch)] { batch->finished_ = true; });
    });
  }

  // Stops the thread at the next chunk. The loop side calls it when it goes without the rest.
  void Abandon() { wanted_ = false; }

  // Waits until at least `least` chunks that were not taken are done, or the batch has finished; gives how
  // many are there to take, which is none only once all are taken. It looks again at each turn of the loop
  // rather than sleep until the thread wakes it: a batch takes a few hundred microseconds at most, and on a
  // busy machine the two wake-ups of each step would take longer than the step.
  Task<Result<size_t>> Ready(size_t least) {
    for (;;) {
      const size_t count = std::min(done_.load(std::memory_order_acquire), limit_) - taken_;
      if (count >= least || finished_) co_return count;
      CO_TRY(co_await YieldTurn());
    }
  }

  buf::MultiBuffer Take(size_t count) {
    buf::MultiBuffer taken;
    taken.Reserve(count);
    for (const size_t end = taken_ + count; taken_ < end; ++taken_) taken.Append(std::move(chunks_[taken_]));
    return taken;
  }

  // On the loop, for the chunks before the thread's, once it has started. A failure among them ends the
  // batch there.
  void DoOwn(Aead& aead, size_t first) {
    for (size_t index = 0; index < first; ++index) {
      if (Result<> done = Do(aead, index); !done) {
        limit_ = index;
        own_failure_ = done.error();
        Abandon();
        return;
      }
    }
  }

  // Once it has finished. The loop's failure comes before the thread's, whose chunks lie behind.
  std::optional<Error> End() const { return own_failure_ ? own_failure_ : failure_; }

 protected:
  // Each chunk's payload lies at `payloads_[i]` in the input, and goes into `chunks_[i]`. The loop calls
  // it for the chunks before `first`, the thread for the rest. It stops at the first that fails.
  virtual Result<> Do(Aead& aead, size_t index) = 0;

  void Work(size_t first) {
    for (size_t index = first; index < Count() && wanted_; done_.store(++index, std::memory_order_release)) {
      if (Result<> done = Do(*lent_, index); !done) {
        failure_ = done.error();
        return;
      }
    }
  }

  std::vector<Payload> payloads_;
  std::vector<buf::Buffer> chunks_;
  const std::shared_ptr<Aead> lent_;
  // What the payloads lie in. The thread's while it runs.
  buf::MultiBuffer input_;

 private:
  std::atomic<bool> wanted_ = true;
  std::atomic<size_t> done_ = 0;
  // The thread's until the batch has finished.
  std::optional<Error> failure_;
  // The loop's.
  size_t taken_ = 0;
  size_t limit_ = 0;
  std::optional<Error> own_failure_;
  bool finished_ = false;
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
      const size_t ready = CO_TRY(co_await opening_->Ready(kChunksPerStep));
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

  const size_t first = batch->Count() / kLoopShare;
  opening_ = batch;
  Batch::Start(batch, first);
  batch->DoOwn(*own_aead_, first);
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
  const size_t first = batch->Count() / kLoopShare;
  sealing_ = batch;
  Batch::Start(batch, first);
  Defer abandon([&batch] { batch->Abandon(); });
  batch->DoOwn(*own_aead_, first);
  while (const size_t ready = CO_TRY(co_await batch->Ready(kChunksPerStep)))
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

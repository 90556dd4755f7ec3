/*
 * Seals data into chunks, opens them again and checks both the wire and what a reader gives up
 * when it is cut, changed or oversized. The two ends share no state: each gets its own
 * ChunkFormat, whose nonce counter starts at zero, and they stay in step only while they handle
 * the same chunks in the same order. Large batches are split between the loop and the compute
 * thread. Watch, lent to the ciphers through WatchedAuthenticator and WatchedAead, forces both to
 * take part and can hold the thread in the middle of a chunk.
 */
#include <condition_variable>
#include <thread>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/compute_thread.h"
#include "duvu/common/buf/container.h"
#include "duvu/common/crypto/chunk/authenticated_stream.h"
#include "duvu/common/crypto/chunk/chunk_stream.h"
#include "duvu/common/crypto/random.h"
#include "tests/support/async_test.h"

namespace duvu::crypto {
namespace {

using buf::MultiBuffer;
using protocol::TransferType;
using Sizes = std::vector<size_t>;

struct CountingPadding final : PaddingLengthGenerator {
  uint16_t MaxPaddingLen() const override { return 64; }
  // Gives 23, 46, then 69 % 64 = 5, and so on. Two generators that start afresh agree as long as
  // they are asked equally often, which is what lets a reader skip the writer's padding.
  uint16_t NextPaddingLen() override { return (draws += 23) % 64; }
  uint16_t draws = 0;
};

std::shared_ptr<AEADAuthenticator> NewAuth() {
  // The key is fixed and the nonces count from zero, so whatever one new authenticator seals,
  // another new one opens, provided it does so in the same order. One that has been used cannot
  // start over.
  return std::make_shared<AEADAuthenticator>(NewAesGcm(Bytes(16, 1)), GenerateAEADNonceWithSize(12));
}

ChunkFormat PlainSizes(TransferType type) {
  return {NewAuth(), std::make_shared<PlainChunkSizeParser>(), type};
}

ChunkFormat SealedSizesAndPadding(TransferType type) {
  const auto auth = NewAuth();
  // Sizes and payloads go through the same authenticator and so take turns at one nonce counter; a
  // separate one for the parser would give another wire.
  return {auth, std::make_shared<AEADChunkSizeParser>(auth), type, std::make_shared<CountingPadding>()};
}

Sizes SizesOf(const MultiBuffer& data) {
  Sizes sizes;
  for (const buf::Buffer& buffer : data) sizes.push_back(buffer.Len());
  return sizes;
}

MultiBuffer Packets(const Sizes& sizes) {
  MultiBuffer packets;
  // One buffer is one packet, so the bounds between buffers carry meaning here.
  for (const size_t size : sizes) packets.Append(buf::Buffer::FromBytes(Bytes(size, 'p')));
  return packets;
}

// Gives its bytes in pieces of a fixed size.
struct Trickle final : buf::Reader {
  // The text is only viewed, so its owner must outlive the reader. A piece of 0 would give empty
  // reads for ever.
  Trickle(std::string_view text, size_t piece) : rest(text), piece(piece) {}
  Task<Result<MultiBuffer>> ReadMultiBuffer() override {
    if (rest.empty()) co_return ErrEOF;
    const std::string_view next = rest.substr(0, piece);
    rest.remove_prefix(next.size());
    co_return MultiBuffer::FromBytes(AsBytes(next));
  }
  std::string_view rest;
  size_t piece;
};

// Format and wire are taken by value because the coroutine's frame must own them for as long as
// the source views the wire. Any failure but a clean end is returned alone, without the packets
// opened before it; OpenUntilEnd is there for tests that need both.
Task<Result<MultiBuffer>> OpenAll(ChunkFormat format, std::string wire, size_t piece = 100'000) {
  Trickle source(wire, piece);
  buf::BufferedReader buffered(source);
  AuthenticationReader reader(std::move(format), buffered);
  // Buffer by buffer, so that packets keep their bounds.
  for (MultiBuffer all;;) {
    auto read = co_await reader.ReadMultiBuffer();
    // Only ErrEOF itself counts as the end; "unexpected EOF" goes out as an error below.
    if (!read && read.error() == ErrEOF) co_return all;
    all.MergeMulti(CO_TRY(std::move(read)));
  }
}

std::shared_ptr<AEADAuthenticator> NewChaChaAuth() {
  return std::make_shared<AEADAuthenticator>(NewChaCha20Poly1305(Bytes(32, 7)),
                                             GenerateAEADNonceWithSize(12));
}

// The shape of a Shadowsocks stream: sealed sizes and no padding, so that the wire is fixed by the key.
ChunkFormat SealedSizes() {
  const auto auth = NewChaChaAuth();
  return {auth, std::make_shared<AEADChunkSizeParser>(auth)};
}

// What the stream gives up to its end or failure, and that failure.
Task<std::pair<std::string, std::string>> OpenUntilEnd(ChunkFormat format, std::string wire) {
  buf::MultiBufferContainer source(MultiBuffer::FromBytes(AsBytes(wire)));
  buf::BufferedReader buffered(source);
  AuthenticationReader reader(std::move(format), buffered);
  std::string read;
  for (;;) {
    auto data = co_await reader.ReadMultiBuffer();
    // A clean end comes back as the text "EOF", so a caller must compare the second value to know
    // that nothing failed.
    if (!data) co_return std::pair(read, data.error().String());
    read += data->String();
  }
}

// Watches the ciphers that a format lends for chunks done apart, on the loop and on the compute thread:
// counts what each side does, holds the loop's first chunk until the thread has begun one, and the thread's
// first until `thread_may_go` says so.
struct Watch {
  // Called before each chunk.
  void Pass() {
    // Guards the counts and the flag. Both threads come through here, and waiting lets go of it,
    // so that one can move on while the other is held.
    std::unique_lock lock(mutex);
    if (std::this_thread::get_id() == loop) {
      // Makes sure that the thread gets a share even if the loop could finish the batch first. It
      // would wait for ever on a batch of which the thread takes nothing.
      if (by_loop == 0) changed.wait(lock, [this] { return by_thread > 0; });
      ++by_loop;
    } else if (by_thread++ == 0) {
      // The loop may be waiting for just this count; if the thread went to wait without waking it,
      // both would stand still.
      changed.notify_all();
      changed.wait(lock, [this] { return thread_may_go(*this); });
    }
    // Lets a condition such as `by_loop >= 5` be looked at again after each count.
    changed.notify_all();
  }

  void Release() {
    const std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  // Taken at construction, so a Watch must be made on the loop's own thread.
  const std::thread::id loop = std::this_thread::get_id();
  // Both counts rise before the cipher runs: they tell of chunks begun, not finished.
  int by_loop = 0;
  int by_thread = 0;
  bool released = false;
  // Called with the mutex held, so it may read the counts but must not call Release. By default
  // the thread is held until Release.
  std::function<bool(const Watch&)> thread_may_go = [](const Watch& watch) { return watch.released; };
};

class WatchedAead final : public Aead {
 public:
  WatchedAead(std::unique_ptr<Aead> inner, std::shared_ptr<Watch> watch)
      : inner_(std::move(inner)), watch_(std::move(watch)) {}
  size_t NonceSize() const override { return inner_->NonceSize(); }
  std::unique_ptr<Aead> Clone() const override {
    // Clones share the watch, so the counts cover the ciphers of both sides together.
    return std::make_unique<WatchedAead>(inner_->Clone(), watch_);
  }

 private:
  // The tag follows the ciphertext, as every caller has it.
  void Encrypt(uint8_t* out, uint8_t*, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    watch_->Pass();
    // The inner cipher is given room for the tag behind the ciphertext and writes both in one run,
    // which is why the separate tag pointer is not needed.
    inner_->SealTo({out, SizeOf(in) + kOverhead}, nonce, in, additional);
  }
  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    watch_->Pass();
    std::vector<ByteView> sealed(in.begin(), in.end());
    // Encrypted input comes with its tag apart, while OpenTo expects it at the end, so it is
    // joined on as the last piece.
    sealed.push_back({tag, kOverhead});
    return inner_->OpenTo({out, SizeOf(in)}, nonce, sealed, additional).has_value();
  }

  static size_t SizeOf(std::span<const ByteView> pieces) {
    // Ciphertext without its tag is as long as the plaintext, so this one sum sizes the output
    // both ways.
    size_t size = 0;
    for (const ByteView piece : pieces) size += piece.size();
    return size;
  }

  std::unique_ptr<Aead> inner_;
  std::shared_ptr<Watch> watch_;
};

// Another authenticator's, but for the ciphers that it lends for chunks done apart, which are watched.
class WatchedAuthenticator final : public Authenticator {
 public:
  WatchedAuthenticator(std::shared_ptr<AEADAuthenticator> inner, std::shared_ptr<Watch> watch)
      : inner_(std::move(inner)), watch_(std::move(watch)) {}
  bool CanBeApart() const override { return true; }
  std::unique_ptr<Aead> CloneAead() const override {
    // Only the lent ciphers are watched. Calls to Seal and Open below go to the inner
    // authenticator and are neither counted nor held.
    return std::make_unique<WatchedAead>(inner_->CloneAead(), watch_);
  }
  Result<Nonce> DrawNonce() override { return inner_->DrawNonce(); }
  size_t NonceSize() const override { return inner_->NonceSize(); }
  size_t Overhead() const override { return inner_->Overhead(); }
  Result<ByteSpan> Seal(ByteSpan out, ByteView plaintext) override { return inner_->Seal(out, plaintext); }
  Result<ByteSpan> Open(ByteSpan out, ByteView sealed) override { return inner_->Open(out, sealed); }
  Result<ByteSpan> SealPieces(ByteSpan out, std::span<const ByteView> plaintext) override {
    return inner_->SealPieces(out, plaintext);
  }
  Result<ByteSpan> OpenPieces(ByteSpan out, std::span<const ByteView> sealed) override {
    return inner_->OpenPieces(out, sealed);
  }

 private:
  std::shared_ptr<AEADAuthenticator> inner_;
  std::shared_ptr<Watch> watch_;
};

// The wire of SealedSizes.
ChunkFormat WatchedSizes(std::shared_ptr<Watch> watch) {
  const auto auth = NewChaChaAuth();
  return {std::make_shared<WatchedAuthenticator>(auth, std::move(watch)),
          std::make_shared<AEADChunkSizeParser>(auth)};
}

// Once it gives, every job given to the compute thread before has run, and its post has too.
Task<bool> ComputeThreadPassed() {
  // Shared with the jobs, so that it is still there if they run after this wait has ended.
  auto passed = std::make_shared<bool>(false);
  RunOnComputeThread([passed] { Post([passed] { *passed = true; }); });
  co_return co_await test::Eventually([passed] { return *passed; });
}

TEST(Nonce, CountsLittleEndianFromZero) {
  BytesGenerator next = GenerateAEADNonceWithSize(3);
  EXPECT_THAT(next(), testing::ElementsAre(0, 0, 0));
  // The first call gave 0 and these give 1 to 255, so the next is 256, which carries into the
  // second byte.
  for (int i = 0; i < 255; ++i) next();
  EXPECT_THAT(next(), testing::ElementsAre(0, 1, 0));
}

CO_TEST(AuthenticatedStream, FillsEachChunkToOneBuffer) {
  buf::MultiBufferContainer wire;
  AuthenticationWriter writer(PlainSizes(TransferType::Stream), wire);
  CO_VALUE_OF(co_await writer.Write(Bytes(20'000)));
  // A full chunk is 2 bytes of size, 8174 of payload and 16 of tag. Two of them take 16348 of the
  // 20000 bytes and leave 3652.
  EXPECT_EQ(SizesOf(wire.Data), (Sizes{8192, 8192, 3652 + 18}));
  // The first chunk opens with an all-zero nonce once its two size bytes are skipped.
  EXPECT_TRUE(NewAesGcm(Bytes(16, 1))->Open(Bytes(12), wire.Data.begin()->Bytes().subspan(2)));
}

CO_TEST(AuthenticatedStream, ArrivesWholeInAnyPiecesAndStopsAtTheMarker) {
  const Bytes data = RandomBytes(200'000);
  buf::MultiBufferContainer wire;
  AuthenticationWriter writer(SealedSizesAndPadding(TransferType::Stream), wire);
  CO_VALUE_OF(co_await writer.Write(data));
  // An empty write puts the end marker on the wire; the reader must stop there and never look at
  // "junk".
  CO_VALUE_OF(co_await writer.Write({}));
  // Pieces of 7 bytes cut through the sealed sizes and tags, 8192 is one buffer's worth, and
  // 300'000 gives the whole wire at once.
  for (const size_t piece : Sizes{7, 8192, 300'000}) {
    const auto read =
        co_await OpenAll(SealedSizesAndPadding(TransferType::Stream), wire.Data.String() + "junk", piece);
    EXPECT_TRUE(read && read->String() == AsText(data)) << piece;
  }
}

// A large batch is sealed partly on the compute thread with nonces drawn ahead; the wire must not tell.
CO_TEST(AuthenticatedStream, ALargeBatchGivesTheWireOfOneChunkAtATime) {
  const Bytes data = RandomBytes(300'000);
  // The most that fits one buffer next to the sealed size (2 + 16) and the tag: 8158 bytes. Each
  // small write is thus exactly one chunk, 37 for the 300'000 bytes.
  const size_t payload = buf::kSize - 18 - 16;
  buf::MultiBufferContainer one_by_one, at_once;
  AuthenticationWriter small(SealedSizes(), one_by_one);
  for (size_t at = 0; at < data.size(); at += payload)
    CO_VALUE_OF(co_await small.Write(ByteView(data).subspan(at, std::min(payload, data.size() - at))));
  AuthenticationWriter large(SealedSizes(), at_once);
  CO_VALUE_OF(co_await large.Write(data));
  // A second batch shows that the counter stands right after the first. The writer that went chunk
  // by chunk then seals the same data as a batch, so both orders are covered.
  CO_VALUE_OF(co_await large.Write(data));
  CO_VALUE_OF(co_await small.Write(data));
  EXPECT_TRUE(at_once.Data.String() == one_by_one.Data.String());

  const auto [read, end] = co_await OpenUntilEnd(SealedSizes(), at_once.Data.String());
  EXPECT_TRUE(read == std::string(AsText(data)) + std::string(AsText(data)));
  EXPECT_EQ(end, "EOF");
}

// Whether the loop or the compute thread opens the changed chunk, what comes before it is given, then the
// failure.
CO_TEST(AuthenticatedStream, AChangedChunkInALargeBatchEndsTheStreamAfterTheChunksBefore) {
  const Bytes data = RandomBytes(40 * 8000);
  buf::MultiBufferContainer wire;
  AuthenticationWriter writer(SealedSizes(), wire);
  for (size_t at = 0; at < data.size(); at += 8000)
    CO_VALUE_OF(co_await writer.Write(ByteView(data).subspan(at, 8000)));
  const std::string sealed = wire.Data.String();
  // Size, its tag, payload and payload's tag: 8034 bytes. Offset 100 is past the 18 of the sealed
  // size, so the payload is what changes and the size still opens.
  const size_t chunk = 2 + 16 + 8000 + 16;
  for (const size_t changed : {0, 3, 20, 39}) {
    std::string tampered = sealed;
    tampered[changed * chunk + 100] ^= 1;
    const auto [read, end] = co_await OpenUntilEnd(SealedSizes(), tampered);
    // With chunk 3 changed, exactly 3 * 8000 = 24000 bytes must come out, and nothing from the
    // chunks behind it, even if they were opened already.
    EXPECT_TRUE(read == std::string(AsText(data)).substr(0, changed * 8000)) << changed;
    EXPECT_EQ(end, "message authentication failed") << changed;
  }
}

// The loop and the thread take chunks from one batch as they come: whoever takes one does it, once, and the
// wire and what is read keep the order of the data.
CO_TEST(AuthenticatedStream, TheLoopAndTheThreadDoEachChunkOfABatchOnceInOrder) {
  const Bytes data = RandomBytes(300'000);
  const size_t payload = buf::kSize - 18 - 16;
  buf::MultiBufferContainer wire;
  AuthenticationWriter one_by_one(SealedSizes(), wire);
  int chunks = 0;
  for (size_t at = 0; at < data.size(); at += payload, ++chunks)
    CO_VALUE_OF(co_await one_by_one.Write(ByteView(data).subspan(at, std::min(payload, data.size() - at))));
  const std::string expected = wire.Data.String();

  // The thread holds its first chunk until the loop has done five others.
  const auto sealing = std::make_shared<Watch>();
  // Together with the loop's own wait for the thread this fixes the start: the thread begins one
  // chunk, then the loop begins five. A batch of fewer than six chunks would never get past it.
  sealing->thread_may_go = [](const Watch& watch) { return watch.by_loop >= 5; };
  buf::MultiBufferContainer at_once;
  AuthenticationWriter writer(WatchedSizes(sealing), at_once);
  CO_VALUE_OF(co_await writer.Write(data));
  EXPECT_TRUE(at_once.Data.String() == expected);
  // The counts below are read without the lock, so the thread must be through with its job first.
  EXPECT_TRUE(co_await ComputeThreadPassed());
  EXPECT_GE(sealing->by_loop, 5);
  EXPECT_GE(sealing->by_thread, 1);
  // The sum shows that no chunk was sealed twice, which the wire alone would not tell.
  EXPECT_EQ(sealing->by_loop + sealing->by_thread, chunks);

  const auto opening = std::make_shared<Watch>();
  opening->thread_may_go = [](const Watch& watch) { return watch.by_loop >= 5; };
  // The wire was made by an unwatched writer and is opened by a watched reader, so the two formats
  // must match byte for byte.
  const auto [read, end] = co_await OpenUntilEnd(WatchedSizes(opening), expected);
  EXPECT_TRUE(read == AsText(data));
  EXPECT_EQ(end, "EOF");
  EXPECT_TRUE(co_await ComputeThreadPassed());
  EXPECT_GE(opening->by_loop, 5);
  EXPECT_GE(opening->by_thread, 1);
}

CO_TEST(AuthenticatedStream, AReadGivenUpWhileTheThreadOpensLosesNothing) {
  const Bytes data = RandomBytes(300'000);
  buf::MultiBufferContainer wire;
  AuthenticationWriter writer(SealedSizes(), wire);
  CO_VALUE_OF(co_await writer.Write(data));
  // Keeps the default condition, so the thread sits on its first chunk until Release.
  const auto watch = std::make_shared<Watch>();
  buf::BufferedReader buffered(wire);
  AuthenticationReader reader(WatchedSizes(watch), buffered);

  // The loop opens every chunk but the one that the thread holds, and then waits for it.
  std::string read;
  for (;;) {
    // Reads succeed up to the held chunk; the next one can only run into the time limit, and it is
    // given up in the middle of the batch.
    auto more = co_await WithTimeout(5ms, reader.ReadMultiBuffer());
    if (!more) {
      EXPECT_EQ(more.error(), ErrDeadlineExceeded);
      break;
    }
    read += more->String();
  }
  EXPECT_LT(read.size(), data.size());
  watch->Release();
  // The same reader goes on. Chunks that the loop had opened behind the held one must still be
  // there, in their place.
  read += CO_VALUE_OF(co_await buf::ReadFrom(reader)).String();
  EXPECT_TRUE(read == AsText(data));
}

// The batch owns what the thread touches: the writer, its format and its connection may go before it is done.
CO_TEST(AuthenticatedStream, AWriteGivenUpWhileItsBatchIsSealedLeavesTheWriterFailing) {
  buf::MultiBufferContainer wire;
  const auto watch = std::make_shared<Watch>();
  {
    AuthenticationWriter writer(WatchedSizes(watch), wire);
    EXPECT_EQ((co_await WithTimeout(5ms, writer.Write(RandomBytes(300'000)))).error(), ErrDeadlineExceeded);
    // Nonces for the whole batch were drawn but not all of its chunks went out, so a later chunk
    // would not open at the other end; the writer has to refuse.
    EXPECT_THAT(test::ErrorText(co_await writer.Write(AsBytes("more"))),
                testing::HasSubstr("an earlier write was given up while it was sealed"));
  }
  watch->Release();
  // Lets the thread finish its chunk with the writer gone, which is the moment when a reference
  // into the writer would be followed.
  EXPECT_TRUE(co_await ComputeThreadPassed());
  // Only the chunks before the one that the thread held went out.
  EXPECT_LT(wire.Data.Len(), 300'000u);
}

CO_TEST(AuthenticatedStream, EveryCutOrChangeInsideAChunkIsAnError) {
  buf::MultiBufferContainer wire;
  AuthenticationWriter writer(PlainSizes(TransferType::Stream), wire);
  CO_VALUE_OF(co_await writer.Write(AsBytes("payload")));
  const std::string chunk = wire.Data.String();
  EXPECT_TRUE(co_await OpenAll(PlainSizes(TransferType::Stream), chunk));
  // Starts at 1 because an empty wire is a clean end and not a cut.
  for (size_t at = 1; at < chunk.size(); ++at) {
    EXPECT_EQ(test::ErrorText(co_await OpenAll(PlainSizes(TransferType::Stream), chunk.substr(0, at))),
              "unexpected EOF");
    std::string changed = chunk;
    // At 1 this turns the size 7 + 16 = 23 into 7, less than a tag; from 2 on it damages
    // ciphertext or tag.
    changed[at] ^= 0x10;
    EXPECT_FALSE(co_await OpenAll(PlainSizes(TransferType::Stream), changed)) << at;
  }
}

CO_TEST(AuthenticatedStream, DroppingAnOversizePacketKeepsBothEndsInStep) {
  buf::MultiBufferContainer wire;
  AuthenticationWriter writer(SealedSizesAndPadding(TransferType::Packet), wire);
  // 8180 bytes with 34 of sizes and tags exceed 8192, and an empty packet would read as the end
  // marker, so both are left out. The 100 bytes after them open only if nonces and padding still
  // agree.
  CO_VALUE_OF(co_await writer.WriteMultiBuffer(Packets({5, 8180, 0, 100})));
  auto read = co_await OpenAll(SealedSizesAndPadding(TransferType::Packet), wire.Data.String());
  EXPECT_EQ(SizesOf(CO_VALUE_OF(std::move(read))), (Sizes{5, 100}));
}

CO_TEST(AuthenticatedStream, LargeChunksOfOtherWritersNeverJoinOrSplitPackets) {
  const auto auth = NewAuth();
  std::string wire;
  // Sealed by hand, since the writer makes no chunk larger than a buffer. 8190 fits a buffer once
  // opened though its sealed form does not; 10'000 never fits.
  for (const size_t size : Sizes{10, 8190, 10'000, 20}) {
    Bytes sealed(size + 16);
    Must(auth->Seal(sealed, Bytes(size)));
    wire.append(AsText(BigEndian(static_cast<uint16_t>(sealed.size())))).append(AsText(sealed));
  }
  // The packet that is too large is dropped whole, yet it is still accounted for: the 20 bytes
  // behind it use the next nonce.
  EXPECT_EQ(SizesOf(CO_VALUE_OF(co_await OpenAll(PlainSizes(TransferType::Packet), wire))),
            (Sizes{10, 8190, 20}));
  EXPECT_EQ(CO_VALUE_OF(co_await OpenAll(PlainSizes(TransferType::Stream), wire)).Len(), 18'220u);
}

// A length that the tag would carry past 16 bits must not wrap round to a short chunk.
CO_TEST(AuthenticatedStream, ALengthBeyondTheFieldEndsTheStreamWithAnError) {
  const auto sealed_sizes = [] {
    const auto auth = NewAuth();
    return ChunkFormat{auth, std::make_shared<AEADChunkSizeParser>(auth)};
  };
  // The field holds the length without the tag: 65519 + 16 = 65535 just fits 16 bits, and 65520 +
  // 16 would become 0.
  for (const uint16_t length : {65519, 65520, 65535}) {
    Bytes field(18);
    Must(NewAuth()->Seal(field, BigEndian(length)));
    // The filler is longer than the largest chunk, so the reader does not run short. It is no
    // valid ciphertext, so 65519 fails too, only later and with another error, and the test goes
    // by the text.
    const auto read = co_await OpenAll(sealed_sizes(), std::string(AsText(field)) + std::string(70'000, 'x'));
    const bool refused = test::ErrorText(read).contains("chunk size too large: ");
    EXPECT_EQ(refused, length > 65519) << length;
  }
}

CO_TEST(ChunkStream, EndsAtTheMarkerOrTheLimitButNotInsideAChunk) {
  const auto sizes = std::make_shared<PlainChunkSizeParser>();
  buf::MultiBufferContainer wire;
  ChunkStreamWriter writer(sizes, wire);
  for (const char* text : {"ab", "cde", ""}) CO_VALUE_OF(co_await writer.Write(AsBytes(text)));
  const std::string written = wire.Data.String();
  // The length is given because the text contains zero bytes.
  EXPECT_EQ(written, std::string("\0\2ab\0\3cde\0\0", 11));

  // Bytes of the wire shown to the reader, limit on chunks with 0 for none, and the outcome. A cut
  // at 4 falls between chunks and ends cleanly even without a marker; 5 cuts a size, 6 leaves a
  // size without data, and 8 cuts the data.
  const std::tuple<size_t, uint32_t, std::string> cases[] = {
      {11, 0, "abcde"},
      {11, 1, "ab"},
      {4, 0, "ab"},
      {5, 0, "unexpected EOF"},
      {6, 0, "unexpected EOF"},
      {8, 0, "unexpected EOF"},
  };
  for (const auto& [length, limit, expected] : cases) {
    // Pieces of 3 bytes never line up with the chunks, so the reader has to put sizes and data
    // together itself.
    Trickle source(std::string_view(written).substr(0, length), 3);
    buf::BufferedReader buffered(source);
    ChunkStreamReader reader(sizes, buffered, limit);
    const auto read = co_await buf::ReadFrom(reader);
    EXPECT_EQ(read ? read->String() : read.error().String(), expected) << length;
  }
}

}  // namespace
}  // namespace duvu::crypto

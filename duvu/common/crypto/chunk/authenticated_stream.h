// A stream cut into sealed chunks: a size field, the sealed payload, then padding if there is a generator.
// A chunk without payload ends the stream. Each direction has its own format, driven by one task.
//
// A large batch is laid out on the loop, in order: each chunk's padding, size field and nonce. Then the
// compute thread and the loop seal or open the payloads together, each taking the next chunk that nobody has,
// with a cipher of its own; the loop takes one whenever too few are done for it to write or hand out, and
// writes or hands out the chunks in order as they are done. This needs an authenticator that gives a cipher
// and nonces; with another every chunk is done on the loop. A batch owns what the compute thread touches, so
// it outlasts a reader or writer that goes first; a write given up while its batch runs leaves the writer
// failing from then on.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/crypto/chunk/size_parser.h"
#include "duvu/common/protocol/headers.h"

namespace duvu::crypto {

// Shared, because one object may play two of the roles.
struct ChunkFormat {
  std::shared_ptr<Authenticator> auth;
  std::shared_ptr<ChunkSizeParser> size_parser;
  // With packets, each buffer is one chunk, and one that is too large is dropped.
  protocol::TransferType transfer_type = protocol::TransferType::Stream;
  std::shared_ptr<PaddingLengthGenerator> padding = nullptr;
};

class AuthenticationReader final : public buf::Reader {
 public:
  AuthenticationReader(ChunkFormat format, buf::BufferedReader& inner)
      : format_(std::move(format)), inner_(inner) {}
  ~AuthenticationReader() override;

  // Waits for one chunk, and adds those behind it that have arrived. An end between chunks is clean too.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  bool IsTimeoutReader() const override { return inner_.IsTimeoutReader(); }
  void Interrupt() override { inner_.Interrupt(); }
  bool WorksBesideLoop() const override { return format_.auth->CanBeApart(); }

  // What a size field says, with the padding drawn for its chunk.
  struct ChunkHeader {
    size_t size;
    uint16_t padding;
  };

 private:
  struct Opening;

  size_t BytesNeeded() const { return header_ ? header_->size : format_.size_parser->SizeBytes(); }
  bool WorthOpeningApart();
  void StartOpening();
  void TakeBack();
  Result<> TakeHeader();
  Result<> TakeBody(buf::MultiBuffer& out);

  ChunkFormat format_;
  buf::BufferedReader& inner_;
  // Read already, while its chunk is not.
  std::optional<ChunkHeader> header_;
  // The end marker or a failure, given once the data before it has been.
  std::optional<Error> end_;
  // Keyed as the format's, once a batch has been opened apart: the loop's, and the one that it lends.
  std::unique_ptr<Aead> own_aead_;
  std::shared_ptr<Aead> lent_aead_;
  std::shared_ptr<Opening> opening_;
};

class AuthenticationWriter final : public buf::Writer {
 public:
  AuthenticationWriter(ChunkFormat format, buf::Writer& inner) : format_(std::move(format)), inner_(inner) {}
  ~AuthenticationWriter() override;

  // A small batch leaves in one write, a large one in a few, as its chunks are sealed. No data at all writes
  // the end marker.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  bool WorksBesideLoop() const override { return format_.auth->CanBeApart(); }

 private:
  struct Sealing;

  Task<Result<>> WriteSealedApart(buf::MultiBuffer data);
  Result<buf::MultiBuffer> SealStream(buf::MultiBuffer data);
  buf::MultiBuffer SealPackets(buf::MultiBuffer data);
  size_t MaxPayload() const;

  ChunkFormat format_;
  buf::Writer& inner_;
  // As the reader's.
  std::unique_ptr<Aead> own_aead_;
  std::shared_ptr<Aead> lent_aead_;
  // From the start of a batch on the compute thread until all of it is written.
  std::shared_ptr<Sealing> sealing_;
};

}  // namespace duvu::crypto

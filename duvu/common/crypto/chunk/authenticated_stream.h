// A stream cut into sealed chunks: a size field, the sealed payload, then padding if there is a generator.
// A chunk without payload ends the stream. Each direction has its own format, driven by one task.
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

  // Waits for one chunk, and adds those behind it that have arrived. An end between chunks is clean too.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  bool IsTimeoutReader() const override { return inner_.IsTimeoutReader(); }
  void Interrupt() override { inner_.Interrupt(); }

 private:
  struct ChunkHeader {
    size_t size;
    uint16_t padding;
  };

  size_t BytesNeeded() const { return header_ ? header_->size : format_.size_parser->SizeBytes(); }
  Result<> TakeHeader();
  Result<> TakeBody(buf::MultiBuffer& out);

  ChunkFormat format_;
  buf::BufferedReader& inner_;
  // Read already, while its chunk is not.
  std::optional<ChunkHeader> header_;
  // The end marker or a failure, given once the data before it has been.
  std::optional<Error> end_;
};

class AuthenticationWriter final : public buf::Writer {
 public:
  AuthenticationWriter(ChunkFormat format, buf::Writer& inner) : format_(std::move(format)), inner_(inner) {}

  // All chunks leave in one write. No data at all writes the end marker.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;

 private:
  Result<buf::MultiBuffer> SealStream(buf::MultiBuffer data);
  buf::MultiBuffer SealPackets(buf::MultiBuffer data);
  size_t MaxPayload() const;
  Result<buf::Buffer> SealChunk(buf::MultiBuffer& source, size_t size);

  ChunkFormat format_;
  buf::Writer& inner_;
};

}  // namespace duvu::crypto

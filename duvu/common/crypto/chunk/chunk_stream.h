// A stream cut into plain chunks: a size field, then that many bytes. A size of 0 ends the stream.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/crypto/chunk/size_parser.h"

namespace duvu::crypto {

class ChunkStreamReader final : public buf::Reader {
 public:
  // With a limit other than 0, the stream ends after that many chunks, and nothing beyond them is taken.
  ChunkStreamReader(std::shared_ptr<ChunkSizeParser> size_parser, buf::BufferedReader& inner,
                    uint32_t max_chunks = 0)
      : size_parser_(std::move(size_parser)), inner_(inner), max_chunks_(max_chunks) {}

  // A chunk may come in several reads.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  bool IsTimeoutReader() const override { return inner_.IsTimeoutReader(); }
  void Interrupt() override { inner_.Interrupt(); }

 private:
  std::shared_ptr<ChunkSizeParser> size_parser_;
  buf::BufferedReader& inner_;
  uint32_t max_chunks_;
  uint32_t chunks_begun_ = 0;
  size_t left_in_chunk_ = 0;
};

class ChunkStreamWriter final : public buf::Writer {
 public:
  ChunkStreamWriter(std::shared_ptr<ChunkSizeParser> size_parser, buf::Writer& inner)
      : size_parser_(std::move(size_parser)), inner_(inner) {}

  // All chunks leave in one write. No data at all writes the end marker.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;

 private:
  std::shared_ptr<ChunkSizeParser> size_parser_;
  buf::Writer& inner_;
};

}  // namespace duvu::crypto

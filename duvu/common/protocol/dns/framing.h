// Whole DNS messages over the core's readers and writers, one message a buffer: over TCP each after a 2-byte
// length, otherwise one message a datagram.
#pragma once

#include <memory>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/protocol/dns/message.h"

namespace duvu::protocol::dns {

// The largest message that the TCP reader takes, and that a packed message may be.
inline constexpr size_t kMostMessageSize = buf::kSize;

Result<buf::Buffer> PackMessage(const Message& message);

class MessageReader {
 public:
  virtual ~MessageReader() = default;
  virtual Task<Result<buf::Buffer>> ReadMessage() = 0;
};

class MessageWriter {
 public:
  virtual ~MessageWriter() = default;
  virtual Task<Result<>> WriteMessage(buf::Buffer message) = 0;
};

// Each buffer of the reader is a message.
class UDPReader final : public MessageReader {
 public:
  explicit UDPReader(buf::Reader& reader) : reader_(reader) {}
  Task<Result<buf::Buffer>> ReadMessage() override;

 private:
  buf::Reader& reader_;
  buf::MultiBuffer cache_;
};

class TCPReader final : public MessageReader {
 public:
  explicit TCPReader(buf::Reader& reader) : reader_(reader) {}
  Task<Result<buf::Buffer>> ReadMessage() override;

 private:
  buf::BufferedReader reader_;
};

class UDPWriter final : public MessageWriter {
 public:
  explicit UDPWriter(buf::Writer& writer) : writer_(writer) {}
  Task<Result<>> WriteMessage(buf::Buffer message) override;

 private:
  buf::Writer& writer_;
};

// Writes nothing for an empty message.
class TCPWriter final : public MessageWriter {
 public:
  explicit TCPWriter(buf::Writer& writer) : writer_(writer) {}
  Task<Result<>> WriteMessage(buf::Buffer message) override;

 private:
  buf::Writer& writer_;
};

}  // namespace duvu::protocol::dns

/*
 * Puts bytes that were read ahead back in front of a connection, through a layer that reads by way
 * of a BufferedReader, and supplies the default counted write.
 */
#include "duvu/common/net/conn/connection.h"

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::net {
namespace {

class ReadAheadConnection final : public ConnectionLayer {
 public:
  // inner_ belongs to the base, which is built before reader_ and destroyed after it; the
  // parameter is already moved from here.
  ReadAheadConnection(ConnectionPtr inner, buf::MultiBuffer read_ahead)
      : ConnectionLayer(std::move(inner)), reader_(*inner_, std::move(read_ahead)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return reader_.ReadMultiBuffer(); }
  // Passing this on keeps the inner connection's count of a partly failed write, which the default
  // would lose.
  Task<Result<>> WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted) override {
    return inner_->WriteMultiBufferCounted(std::move(data), accepted);
  }

 private:
  buf::BufferedReader reader_;
};

}  // namespace

Task<Result<>> Connection::WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted) {
  // Measured first, because the write takes the buffers away.
  const size_t size = data.Len();
  CO_TRY(co_await WriteMultiBuffer(std::move(data)));
  accepted += size;
  co_return {};
}

ConnectionPtr WithReadAhead(ConnectionPtr connection, buf::MultiBuffer read_ahead) {
  if (read_ahead.IsEmpty()) return connection;
  return std::make_unique<ReadAheadConnection>(std::move(connection), std::move(read_ahead));
}

}  // namespace duvu::net

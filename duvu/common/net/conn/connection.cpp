#include "duvu/common/net/conn/connection.h"

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::net {
namespace {

class ReadAheadConnection final : public ConnectionLayer {
 public:
  ReadAheadConnection(ConnectionPtr inner, buf::MultiBuffer read_ahead)
      : ConnectionLayer(std::move(inner)), reader_(*inner_, std::move(read_ahead)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return reader_.ReadMultiBuffer(); }

 private:
  buf::BufferedReader reader_;
};

}  // namespace

ConnectionPtr WithReadAhead(ConnectionPtr connection, buf::MultiBuffer read_ahead) {
  if (read_ahead.IsEmpty()) return connection;
  return std::make_unique<ReadAheadConnection>(std::move(connection), std::move(read_ahead));
}

}  // namespace duvu::net

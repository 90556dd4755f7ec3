#include "duvu/transport/internet/stat/connection.h"

namespace duvu::transport::internet::stat {

Task<Result<buf::MultiBuffer>> CounterConnection::ReadMultiBuffer() {
  auto data = co_await inner_->ReadMultiBuffer();
  if (data && ReadCounter) ReadCounter->Add(static_cast<int64_t>(data->Len()));
  co_return data;
}

Task<Result<>> CounterConnection::WriteMultiBuffer(buf::MultiBuffer data) {
  size_t ignored = 0;
  co_return co_await WriteMultiBufferCounted(std::move(data), ignored);
}

Task<Result<>> CounterConnection::WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted) {
  size_t here = 0;
  const Result<> written = co_await inner_->WriteMultiBufferCounted(std::move(data), here);
  if (WriteCounter && here > 0) WriteCounter->Add(static_cast<int64_t>(here));
  accepted += here;
  co_return written;
}

net::ConnectionPtr WithCounters(net::ConnectionPtr connection, std::shared_ptr<Counter> read,
                                std::shared_ptr<Counter> write) {
  if (!read && !write) return connection;
  return std::make_unique<CounterConnection>(std::move(connection), std::move(read), std::move(write));
}

}  // namespace duvu::transport::internet::stat

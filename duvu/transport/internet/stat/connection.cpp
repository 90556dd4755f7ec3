#include "duvu/transport/internet/stat/connection.h"

namespace duvu::transport::internet::stat {

Task<Result<buf::MultiBuffer>> CounterConnection::ReadMultiBuffer() {
  auto data = co_await inner_->ReadMultiBuffer();
  if (data && ReadCounter) ReadCounter->Add(static_cast<int64_t>(data->Len()));
  co_return data;
}

Task<Result<>> CounterConnection::WriteMultiBuffer(buf::MultiBuffer data) {
  const auto size = static_cast<int64_t>(data.Len());
  CO_TRY(co_await inner_->WriteMultiBuffer(std::move(data)));
  if (WriteCounter) WriteCounter->Add(size);
  co_return {};
}

net::ConnectionPtr WithCounters(net::ConnectionPtr connection, std::shared_ptr<Counter> read,
                                std::shared_ptr<Counter> write) {
  if (!read && !write) return connection;
  return std::make_unique<CounterConnection>(std::move(connection), std::move(read), std::move(write));
}

}  // namespace duvu::transport::internet::stat

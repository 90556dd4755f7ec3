// A connection that counts the bytes that pass through it. Inner() gives the connection beneath; whoever goes
// past this layer adds to the counters itself.
#pragma once

#include "duvu/common/counter/counter.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::transport::internet::stat {

class CounterConnection final : public net::ConnectionLayer {
 public:
  CounterConnection(net::ConnectionPtr inner, std::shared_ptr<Counter> read, std::shared_ptr<Counter> write)
      : ConnectionLayer(std::move(inner)), ReadCounter(std::move(read)), WriteCounter(std::move(write)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  // Counts what the connection beneath accepted, also when it failed partway.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  Task<Result<>> WriteMultiBufferCounted(buf::MultiBuffer data, size_t& accepted) override;

  // Either may be none.
  const std::shared_ptr<Counter> ReadCounter;
  const std::shared_ptr<Counter> WriteCounter;
};

// The connection itself when there is nothing to count on.
net::ConnectionPtr WithCounters(net::ConnectionPtr connection, std::shared_ptr<Counter> read,
                                std::shared_ptr<Counter> write);

}  // namespace duvu::transport::internet::stat

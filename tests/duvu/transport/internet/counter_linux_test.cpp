/*
 * Checks over a real loopback connection that a counted connection adds up the bytes the socket
 * took, not those it was offered. A whole write sets the baseline; then a large write runs beside
 * a reader that stops early and resets the connection.
 */
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/task/task.h"
#include "duvu/transport/internet/stat/connection.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet::stat {
namespace {

CO_TEST(CounterConnection, CountsWhatWasTakenAlsoWhenAWriteFailsPartway) {
  const auto listener = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  auto client = CO_VALUE_OF(co_await net::Connect(listener->LocalAddr()));
  const auto server = CO_VALUE_OF(co_await listener->Accept());
  const auto read = std::make_shared<Counter>(), written = std::make_shared<Counter>();
  const auto counted = WithCounters(std::move(client), read, written);

  // The 31 MiB between the two must exceed what the socket buffers can hold. Otherwise the large
  // write would finish before the reset and never fail. The reader also takes the 5 bytes of
  // "whole", hence kTaken + 5.
  constexpr size_t kTaken = 1 << 20, kOffered = 32 << 20;
  CO_VALUE_OF(co_await counted->Write(AsBytes("whole")));
  EXPECT_EQ(written->Value(), 5);
  const auto take_some_and_reset = [&]() -> Task<Result<>> {
    for (size_t taken = 0; taken < kTaken + 5;) taken += CO_TRY(co_await server->ReadMultiBuffer()).Len();
    // Closing with unread data resets the connection, so that the writer fails (Wine shows no reset).
    server->Close();
    co_return {};
  };
  EXPECT_FALSE(co_await task::Run(counted->Write(Bytes(kOffered)), take_some_and_reset()));
  EXPECT_GE(written->Value(), static_cast<int64_t>(kTaken));
  EXPECT_LT(written->Value(), static_cast<int64_t>(kOffered));
  EXPECT_EQ(read->Value(), 0);
}

}  // namespace
}  // namespace duvu::transport::internet::stat

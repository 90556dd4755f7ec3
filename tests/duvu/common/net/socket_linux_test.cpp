#include <unistd.h>

#include "duvu/common/net/socket/socket.h"
#include "tests/support/async_test.h"

namespace duvu::net {
namespace {

// Not on Windows, because Wine shows this reset as a clean end.
CO_TEST(StreamSocket, AResetIsAnError) {
  const auto listener = CO_VALUE_OF(Listen(TCPDestination(kLocalHostIP, 0)));
  const auto client = CO_VALUE_OF(co_await Connect(listener->LocalAddr()));
  const auto server = CO_VALUE_OF(co_await listener->Accept());
  // Closing with unread data resets the connection.
  CO_VALUE_OF(co_await client->Write(AsBytes("unread")));
  CO_VALUE_OF(co_await Sleep(20ms));
  server->Close();
  EXPECT_NE((co_await client->ReadMultiBuffer()).error(), ErrEOF);
}

// A Unix socket, where a write is in the reader's queue by the time it returns.
CO_TEST(StreamSocket, ReadsIntoAsManyBuffersAsTheReadBeforeFilled) {
  const Destination name = UnixDestination(Concat("@duvu-test-reads-", ::getpid()));
  const auto listener = CO_VALUE_OF(Listen(name));
  const auto client = CO_VALUE_OF(co_await Connect(name));
  const auto server = CO_VALUE_OF(co_await listener->Accept());
  const auto counts_of_reads = [&](size_t size) -> Task<Result<std::vector<size_t>>> {
    CO_TRY(co_await client->Write(Bytes(size)));
    std::vector<size_t> counts;
    for (size_t left = size; left > 0;) {
      const buf::MultiBuffer data = CO_TRY(co_await server->ReadMultiBuffer());
      counts.push_back(data.Count());
      left -= data.Len();
    }
    co_return counts;
  };
  using testing::ElementsAre;
  // Grows while every buffer fills, and falls back to what a short read filled.
  EXPECT_THAT(CO_VALUE_OF(co_await counts_of_reads(7 * buf::kSize + 100)), ElementsAre(1, 2, 4, 1));
  EXPECT_THAT(CO_VALUE_OF(co_await counts_of_reads(20000)), ElementsAre(1, 2));
  // Never beyond eight.
  EXPECT_THAT(CO_VALUE_OF(co_await counts_of_reads(12 * buf::kSize)), ElementsAre(4, 8));
  EXPECT_THAT(CO_VALUE_OF(co_await counts_of_reads(8 * buf::kSize + 1)), ElementsAre(8, 1));
  client->Close();
  EXPECT_EQ((co_await server->ReadMultiBuffer()).error(), ErrEOF);
}

}  // namespace
}  // namespace duvu::net

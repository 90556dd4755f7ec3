#include <unistd.h>

#include "duvu/common/net/socket/socket.h"
#include "duvu/common/platform/platform.h"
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

// Over a Unix socket, where a write is in the reader's queue by the time it returns.
struct UnixPair : testing::Test {
  Task<Result<>> Open() {
    const Destination name = UnixDestination(Concat("@duvu-test-reads-", ::getpid()));
    listener = CO_TRY(Listen(name));
    client = CO_TRY(co_await Connect(name));
    server = CO_TRY(co_await listener->Accept());
    co_return {};
  }

  // How many buffers each read brings of `size` bytes written at once.
  Task<Result<std::vector<size_t>>> CountsOfReads(size_t size) {
    CO_TRY(co_await client->Write(Bytes(size)));
    std::vector<size_t> counts;
    for (size_t left = size; left > 0;) {
      const buf::MultiBuffer data = CO_TRY(co_await server->ReadMultiBuffer());
      counts.push_back(data.Count());
      left -= data.Len();
    }
    co_return counts;
  }

  std::unique_ptr<Listener> listener;
  ConnectionPtr client, server;
};

CO_TEST_F(UnixPair, ReadsIntoAsManyBuffersAsTheReadBeforeFilled) {
  CO_VALUE_OF(co_await Open());
  using testing::ElementsAre;
  // Grows while every buffer fills, and falls back to what a short read filled.
  EXPECT_THAT(CO_VALUE_OF(co_await CountsOfReads(7 * buf::kSize + 100)), ElementsAre(1, 2, 4, 1));
  EXPECT_THAT(CO_VALUE_OF(co_await CountsOfReads(20000)), ElementsAre(1, 2));
  EXPECT_THAT(CO_VALUE_OF(co_await CountsOfReads(12 * buf::kSize)), ElementsAre(4, 8));
  // Up to thirty-two, more than a pair of local sockets holds at once, so the bound itself is not shown here.
  EXPECT_THAT(CO_VALUE_OF(co_await CountsOfReads(16 * buf::kSize + 1)), ElementsAre(16, 1));
  client->Close();
  EXPECT_EQ((co_await server->ReadMultiBuffer()).error(), ErrEOF);
}

// The switch is read once per process, so the other setting gets a process of its own.
TEST_F(UnixPair, ReadsOneBufferAtATimeWhenScatterReadsAreSwitchedOff) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* setting : {"disable", "Enable", ""}) {
    EXPECT_EXIT(
        {
          platform::OverrideEnv("duvu.buf.readv", setting);
          const auto counts = BlockOn([&]() -> Task<Result<std::vector<size_t>>> {
            CO_TRY(co_await Open());
            co_return co_await CountsOfReads(4 * buf::kSize);
          }());
          std::exit(counts == std::vector<size_t>(4, 1) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << setting;
  }
}

}  // namespace
}  // namespace duvu::net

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

}  // namespace
}  // namespace duvu::net

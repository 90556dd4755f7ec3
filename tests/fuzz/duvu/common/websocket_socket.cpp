// A WebSocket peer's frames after the handshake, as either end reads them: messages in pieces, control frames
// between them, pings to answer and a close.
#include "duvu/common/websocket/socket.h"
#include "tests/fuzz/support/fuzz_connection.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto role : {websocket::Role::kServer, websocket::Role::kClient}) {
    BlockOn([&]() -> Task<> {
      websocket::Socket socket(std::make_unique<fuzz::FuzzConnection>(fuzz::TextOf(data, size)), role);
      while (co_await socket.ReadMultiBuffer()) {
      }
      (void)co_await socket.WriteClose();
      socket.Close();
    }());
  }
  return 0;
}

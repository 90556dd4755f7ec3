// HTTP/2 as a client sends it to a gRPC server: the preface, settings, headers, data with the message framing
// of gRPC, and whatever else nghttp2 lets through to our callbacks.
#include "duvu/common/grpc/server.h"
#include "tests/fuzz/support/fuzz_connection.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const grpc::Server* server = [] {
    auto* made = new grpc::Server;
    made->Add("/fuzz.Service/Echo", [](grpc::ServerCall& call) -> Task<Result<>> {
      for (;;) {
        auto message = co_await call.ReceiveBytes();
        if (!message) co_return message.error() == ErrEOF ? Result<>{} : Result<>{message.error()};
        CO_TRY(co_await call.SendBytes(std::move(*message)));
      }
    });
    return made;
  }();
  BlockOn([&]() -> Task<> {
    (void)co_await server->Serve(std::make_unique<fuzz::FuzzConnection>(fuzz::TextOf(data, size)));
  }());
  return 0;
}

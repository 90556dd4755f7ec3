// A PROXY protocol header of either version in front of a connection, as a server behind a front end takes
// it, and what follows it.
#include "duvu/transport/internet/proxyproto/header.h"
#include "tests/fuzz/support/fuzz_connection.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BlockOn([&]() -> Task<> {
    auto accepted = co_await transport::internet::proxyproto::Accept(
        std::make_unique<fuzz::FuzzConnection>(fuzz::TextOf(data, size)));
    if (!accepted) co_return;
    (void)(*accepted)->RemoteAddr().String();
    while (co_await (*accepted)->ReadMultiBuffer()) {
    }
  }());
  return 0;
}

// Requests one after another on a connection to the small HTTP/1.1 server behind the local APIs, which a web
// page in a browser on the same machine can reach too.
#include "duvu/common/http/server.h"
#include "tests/fuzz/support/fuzz_connection.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BlockOn([&]() -> Task<> {
    (void)co_await http::ServeConnection(std::make_unique<fuzz::FuzzConnection>(fuzz::TextOf(data, size)),
                                         [](const http::ServerRequest& request) -> Task<http::Reply> {
                                           co_return http::Reply::Text(200,
                                                                       request.url.String() + request.body);
                                         });
  }());
  return 0;
}

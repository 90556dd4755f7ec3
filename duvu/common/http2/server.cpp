/*
 * Accepts requests and spawns a handler for each until Accept fails, and gives that error as its
 * result. The session is closed before the handlers are stopped, so their streams fail first.
 */
#include "duvu/common/http2/server.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/http2/session.h"

namespace duvu::http2 {

Task<Error> Serve(net::ConnectionPtr connection, Handler handler, Options options) {
  const auto session = std::make_shared<Session>(std::move(connection), Session::Role::kServer, options);
  TaskGroup handlers;
  Defer close([&] { session->Close(); });
  for (;;) {
    auto request = co_await session->Accept();
    if (!request) {
      session->Close();
      co_await handlers.Stop();
      co_return request.error();
    }
    handlers.Spawn(handler(std::make_unique<Stream>(session, std::move(*request))));
  }
}

}  // namespace duvu::http2

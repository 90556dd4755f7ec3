#include "duvu/app/observatory/health_check.h"

#include "duvu/common/async/cancel.h"
#include "duvu/transport/internet/tagged/tagged.h"

namespace duvu::app::observatory {
namespace {

Task<Result<net::ConnectionPtr>> DialThrough(Context ctx, net::Destination destination, std::string tag) {
  co_return Wrap(transport::internet::tagged::DialTaggedOutbound(std::move(ctx), destination, std::move(tag)),
                 "cannot dial remote address ", destination);
}

}  // namespace

http::Client NewTaggedClient(Context ctx, std::string tag) {
  auto dial = [ctx = std::move(ctx), tag = std::move(tag)](net::Destination destination) {
    return DialThrough(ctx, destination, tag);
  };
  return http::Client({.dial = std::move(dial), .follow_redirects = false});
}

Task<Result<Duration>> TimeRequest(http::Client& client, std::string method, std::string url,
                                   Duration limit) {
  http::Request request = CO_TRY(http::Request::Get(url));
  request.method = std::move(method);
  const TimePoint start = Now();
  // Dropping the response closes its body unread.
  CO_TRY(co_await WithTimeout(limit, client.Do(std::move(request))));
  co_return Now() - start;
}

}  // namespace duvu::app::observatory

#include "ostrel_sdk/proxy/router_api.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/http/client.h"
#include "ostrel_sdk/proxy/error_codes.h"
#include "ostrel_sdk/utils/api_url_order.h"
#include "ostrel_sdk/utils/store_file.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

// Notes in `result` the status, and the code that a failure from here on would have.
Task<Result<ApiRouterGetNodesResp>> DoRouterApiImpl(std::string body, ProxyConnectorRouterResult& result) {
  result.errorCode = kRouterError;
  auto request = CO_TRY(http::Request::Post(result.url + "/api/v1.0/getNodes", "application/json", body));

  result.errorCode = kRouterNetworkError;
  http::Client client;
  http::Response response = CO_TRY(co_await client.Do(std::move(request)));
  result.httpStatusCode = response.head.status;
  // From here on the service has answered: a body that breaks off is a reply that cannot be read.
  result.errorCode = kRouterError;
  if (response.head.status != 200) co_return Fail("router error");
  co_return JsonUnmarshal<ApiRouterGetNodesResp>(CO_TRY(co_await response.ReadAll()));
}

void NoteReply(const ApiRouterGetNodesResp& reply, ProxyConnectorRouterResult& result) {
  result.serverErrorCode = reply.errorCode;
  result.serverErrorMessage = reply.errorMessage;
  result.success = reply.success && !reply.data.nodes.empty();
  if (result.success) {
    result.errorCode.clear();
    result.nodeGotCount = std::ssize(reply.data.nodes);
  } else {
    result.errorCode = kRouterServerError;
    result.errorMessage = "router server error";
  }
}

}  // namespace

Task<Result<RouterOutcome>> DoRouterApi(const ProxyConnectorStartOptions& options, int64_t fetch_count,
                                        const ServiceLog& log) {
  const std::string body = JsonMarshal(options.routerHttpPostData);
  ApiUrlOrder urls;
  co_await urls.Load(options.routerApiUrls, StorePath(options.storeFileDir, "ostrel_router_api_urls.dat"));

  RouterOutcome outcome;
  while (std::ssize(outcome.requests) < std::min<int64_t>(urls.Size(), options.routerApiMaxRetryCount)) {
    const Stopwatch watch;
    auto& result = outcome.requests.emplace_back();
    result.url = urls.Front();
    result.nodeFetchCount = fetch_count;
    auto reply = co_await WithTimeout(Seconds(options.routerApiTimeout), DoRouterApiImpl(body, result));
    CO_TRY(co_await CheckCancelled{});
    result.httpTimeout = watch.Milliseconds();
    if (reply) {
      NoteReply(*reply, result);
    } else {
      result.errorMessage = reply.error().String();
    }

    if (reply && reply->success) {
      log("doRouterApiImpl() successed, url:\"{}\" timeout:{:.1f}s", result.url, watch.Seconds());
    } else {
      log("doRouterApiImpl() failed, url:\"{}\" timeout:{:.1f}s error:\"{}\"", result.url, watch.Seconds(),
          result.errorMessage);
    }
    if (result.success) outcome.offer = std::move(reply->data);
    // A refusal is the service's answer: another address would give the same.
    if (reply) break;
    co_await urls.Rotate(log);
  }
  co_return outcome;
}

}  // namespace ostrel

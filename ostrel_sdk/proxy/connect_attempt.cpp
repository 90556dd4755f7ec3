#include "ostrel_sdk/proxy/connect_attempt.h"

#include "duvu/common/async/cancel.h"
#include "ostrel_sdk/proxy/error_codes.h"
#include "ostrel_sdk/proxy/node_config.h"
#include "ostrel_sdk/proxy/router_api.h"
#include "ostrel_sdk/proxy/run_script.h"
#include "ostrel_sdk/utils/json_text.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr Duration kPauseAfterFailedNode = 1s;

void AddAddressLists(ProxyConnectorStartOptions& options, const AddressLists& lists) {
  std::ranges::copy(lists.directIps, std::back_inserter(options.directIps));
  std::ranges::copy(lists.directDomains, std::back_inserter(options.directDomains));
  std::ranges::copy(lists.proxyIps, std::back_inserter(options.proxyIps));
  std::ranges::copy(lists.proxyDomains, std::back_inserter(options.proxyDomains));
}

}  // namespace

Task<Result<ProxyConnectorResult>> ConnectAttempt::Run() {
  co_await proxy_service_.Stop();
  if (options_.serverNode) {
    CO_TRY(co_await TryNodes({*options_.serverNode}, 1));
  } else {
    CO_TRY(co_await ConnectThroughRouter());
  }
  CO_TRY(co_await CheckCancelled{});
  co_return std::move(result_);
}

Task<Result<>> ConnectAttempt::ConnectThroughRouter() {
  const auto fetch_count = GetMapIntValue(options_.routerHttpPostData, "fetchCount", 0);
  if (!fetch_count) {
    SetError(kRouterError, "", fetch_count.error().String());
    co_return {};
  }

  RouterOutcome router = CO_TRY(co_await DoRouterApi(options_, *fetch_count, log_));
  result_.routers = std::move(router.requests);
  if (!router.offer) {
    const ProxyConnectorRouterResult& last = result_.routers.back();
    SetError(last.errorCode, last.serverErrorCode, last.errorMessage);
    co_return {};
  }
  AddAddressLists(options_, router.offer->appConfig);

  Result<std::vector<ProxyServerNode>> nodes = std::move(router.offer->nodes);
  if (nodes->size() > 1) {
    nodes = co_await RunScript([picker = std::move(picker_), offered = *nodes, count = *fetch_count](
                                   std::stop_token stop) { return picker(offered, count, stop); });
  }
  if (!nodes || nodes->empty()) {
    SetError(kNodeError, "", nodes ? "the node order holds no node" : nodes.error().String());
    co_return {};
  }
  co_return co_await TryNodes(std::move(*nodes), options_.serverNodeMaxRetryCount);
}

Task<Result<>> ConnectAttempt::TryNodes(std::vector<ProxyServerNode> nodes, int64_t limit) {
  if (std::ssize(nodes) > limit) nodes.resize(limit);
  for (const ProxyServerNode& node : nodes) {
    result_.nodes.push_back(CO_TRY(co_await DoServerNodeConnect(node)));
    result_.success = result_.nodes.back().success;
    if (result_.success) co_return {};
    // The core log of an attempt keeps the lines of all its nodes.
    options_.proxyServiceStartOptions.logFileAppendMode = true;
  }
  SetError(result_.nodes.back().errorCode, "", result_.nodes.back().errorMessage);
  co_return {};
}

Task<Result<ProxyConnectorNodeResult>> ConnectAttempt::DoServerNodeConnect(const ProxyServerNode& node) {
  const Stopwatch watch;
  ProxyConnectorNodeResult result{.id = node.id,
                                  .serverAddress = node.serverAddress,
                                  .pingUrl = node.pingUrl,
                                  .measureUrl = node.measureUrl,
                                  .pingTimeout = node.pingTimeout / 1ms};
  const Result<> outcome = co_await StartAndMeasure(node, result);
  CO_TRY(co_await CheckCancelled{});

  if (outcome) {
    result.success = true;
    result.errorCode.clear();
    log_("doServerNodeConnect() successed, node:{} serverAddress:\"{}\" timeout:{:.1f}s", node.id,
         node.serverAddress, watch.Seconds());
  } else {
    result.errorMessage = outcome.error().String();
    co_await proxy_service_.Stop();
    CO_TRY(co_await Sleep(kPauseAfterFailedNode));
    log_("doServerNodeConnect() failed, node:{} serverAddress:\"{}\" timeout:{:.1f}s error:\"{}\"", node.id,
         node.serverAddress, watch.Seconds(), result.errorMessage);
  }
  co_return result;
}

// Notes in `result` the code that a failure from here on would have.
Task<Result<>> ConnectAttempt::StartAndMeasure(const ProxyServerNode& node,
                                               ProxyConnectorNodeResult& result) {
  result.errorCode = kNodeConfigError;
  result.config = CO_TRY(DoServerNodeBuildConfig(node.config, options_));

  ProxyServiceStartOptions service_options = options_.proxyServiceStartOptions;
  service_options.coreConfig = result.config;
  if (service_options.networkStatusDetect)
    service_options.networkStatusDetect->checkProxyUrl = node.measureUrl;
  if (auto started = co_await proxy_service_.Start(support_set_, std::move(service_options)); !started) {
    if (!started.error().String().starts_with("config error")) result.errorCode = kNodeError;
    co_return started;
  }
  if (node.measureUrl.empty()) co_return {};

  result.errorCode = kNodeMeasureError;
  const Stopwatch watch;
  const Result<> measured =
      co_await proxy_service_.MeasureUrl(node.measureUrl, options_.serverNodeMeasureTimeout);
  result.measureTimeout = watch.Milliseconds();
  co_return measured;
}

// A sub-code that does not fit is left out; the router result still shows it.
void ConnectAttempt::SetError(std::string_view code, std::string_view sub_code, std::string message) {
  result_.errorCode = BuildErrorCode(code, sub_code).value_or(Must(BuildErrorCode(code, "")));
  result_.errorMessage = std::move(message);
}

}  // namespace ostrel

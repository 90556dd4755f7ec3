#include "ostrel_sdk/proxy/proxy_connector.h"

#include "duvu/common/async/cancel.h"
#include "ostrel_sdk/proxy/masking.h"
#include "ostrel_sdk/proxy/run_script.h"
#include "ostrel_sdk/utils/json_record.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

bool IsValid(const ProxyConnectorStartOptions& options) {
  if (options.serverNode)
    return options.serverNode->measureUrl.empty() || options.serverNodeMeasureTimeout > 0;
  return !options.routerApiUrls.empty() && !options.routerHttpPostData.empty() &&
         options.routerApiTimeout > 0 && options.routerApiMaxRetryCount > 0 &&
         options.serverNodeMeasureTimeout > 0 && options.serverNodeMaxRetryCount > 0;
}

}  // namespace

Task<Result<>> ProxyConnector::Start(std::string start_id, ProxyConnectorSupportSet& support_set,
                                     ProxyConnectorStartOptions options) {
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (is_running_) co_return Fail("already started");
  if (!IsValid(options)) co_return Fail("invalid options");
  NodePicker picker;
  if (!options.serverNode) {
    const auto load = [source = options.scriptSource](std::stop_token stop) {
      return MakeNodePicker(source, stop);
    };
    picker = CO_TRY(co_await WithStop(loading_script_.emplace().Token(), RunScript(load)));
  }

  is_running_ = true;
  log_("Start() options:{}", JsonMarshal(Masked(options), JsonForm::kPretty));
  tasks_.Spawn(
      WorkRoutine(std::move(start_id), support_set,
                  ConnectAttempt(std::move(options), std::move(picker), proxy_service_, support_set, log_)));
  co_return {};
}

Task<> ProxyConnector::Stop() {
  loading_script_.reset();
  const auto lock = co_await Uncancellable(mutex_.Lock());
  if (!is_running_) co_return;
  log_("Stop() begin");
  is_running_ = false;
  co_await tasks_.Stop();
  co_await proxy_service_.Stop();
  log_("Stop() end");
}

Task<> ProxyConnector::WorkRoutine(std::string start_id, ProxyConnectorSupportSet& support_set,
                                   ConnectAttempt attempt) {
  const Stopwatch watch;
  log_("workRoutine() begin");
  auto result = co_await attempt.Run();
  log_("workRoutine() end, timeout:{:.1f}s cancel:{}", watch.Seconds(), !result);
  if (!result) co_return;

  result->startId = std::move(start_id);
  result->timeout = watch.Milliseconds();
  LogLine("result:" + JsonMarshal(Masked(*result), JsonForm::kPretty));
  // First, so that the app may answer a failure with the next attempt at once.
  is_running_ = false;
  support_set.ConnectFinished(*result);
}

}  // namespace ostrel

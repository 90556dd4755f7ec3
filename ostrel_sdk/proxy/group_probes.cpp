#include "ostrel_sdk/proxy/group_probes.h"

#include <algorithm>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/wait.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/http/client.h"
#include "ostrel_sdk/proxy/models/api_replies.h"
#include "ostrel_sdk/utils/json_record.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr Duration kPingTimeout = 3s;
constexpr Duration kLoadTimeout = 6s;
constexpr int kPingsPerNode = 2;  // the second one finds the connection open
constexpr size_t kEnoughSamples = 8;

Task<std::optional<int64_t>> DoServerNodePing(http::Client& client, const ProxyServerGroup& group,
                                              const ProxyServerNode& node, const ServiceLog& log) {
  std::string details =
      fmt::format("group:{}({}) node:{} pingUrl:\"{}\"", group.id, group.name, node.id, node.pingUrl);
  const auto request = http::Request::Get(node.pingUrl);
  if (!request) {
    log("doServerNodePing() failed, {} error:{}", details, request.error());
    co_return std::nullopt;
  }

  const Stopwatch watch;
  const auto reply = co_await WithTimeout(kPingTimeout, client.Fetch(*request));
  const int64_t elapsed = watch.Milliseconds();
  details += fmt::format(" pingOffset:{}ms timeout:{}ms", node.pingOffset, elapsed);
  if (!reply) {
    log("doServerNodePing() failed, {} error:\"{}\"", details, reply.error());
  } else if (reply->head.status != 200) {
    log("doServerNodePing() failed, {} httpStatus:{}", details, reply->head.status);
  } else {
    log("doServerNodePing() successed, {} resp:\"{}\"", details, reply->body);
    co_return elapsed + std::min(node.pingOffset, INT64_MAX - elapsed);
  }
  co_return std::nullopt;
}

}  // namespace

Task<Result<std::optional<int64_t>>> PingServerGroup(const ProxyServerGroup& group, const ServiceLog& log) {
  std::vector<int64_t> samples;
  for (const ProxyServerNode& node : group.nodes) {
    CO_TRY(co_await Sleep(1000ms + dice::Roll(2000) * 1ms));
    http::Client client({.follow_redirects = false, .keep_alive = true});
    for (int ping = 0; ping < kPingsPerNode; ++ping) {
      const auto sample = co_await DoServerNodePing(client, group, node, log);
      CO_TRY(co_await CheckCancelled{});
      if (sample) samples.push_back(*sample);
    }
    if (samples.size() >= kEnoughSamples) break;
  }
  co_return samples.empty() ? std::nullopt : std::optional(std::ranges::min(samples));
}

Task<std::optional<std::vector<ProxyServerGroup>>> QueryGroupLoad(std::string url, const ServiceLog& log) {
  auto request = http::Request::Get(url);
  if (!request) {
    log("doLoadRefreshImpl() build request failed, apiUrl:\"{}\" error:{}", url, request.error());
    co_return std::nullopt;
  }
  request->header.Set("Content-Type", "application/json");

  http::Client client;
  const auto fetched = co_await WithTimeout(kLoadTimeout, client.Fetch(*request));
  if (!fetched) {
    log("doLoadRefreshImpl() send request failed, apiUrl:\"{}\" error:{}", url, fetched.error());
  } else if (fetched->head.status != 200) {
    log("doLoadRefreshImpl() failed, apiUrl:\"{}\" statusCode:{}", url, fetched->head.status);
  } else if (auto reply = JsonUnmarshal<ApiQueryGroupCongestionResp>(fetched->body); !reply) {
    log("doLoadRefreshImpl() unmarshal failed, apiUrl:\"{}\" error:{}", url, reply.error());
  } else if (!reply->success) {
    log("doLoadRefreshImpl() failed, apiUrl:\"{}\" errorCode:{} errorMessage:\"{}\"", url, reply->errorCode,
        reply->errorMessage);
  } else {
    co_return std::move(reply->data.groups);
  }
  co_return std::nullopt;
}

}  // namespace ostrel

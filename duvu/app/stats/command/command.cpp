#include "duvu/app/stats/command/command.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "duvu/app/commander/service.h"
#include "duvu/app/stats/command/command.pb.h"
#include "duvu/app/stats/command/config.pb.h"
#include "duvu/app/stats/manager.h"
#include "duvu/core/instance.h"

namespace duvu::app::stats::command {
namespace {

constexpr char kService[] = "/duvu.app.stats.command.StatsService/";

void Fill(Stat& stat, const std::string& name, Counter& counter, bool reset) {
  stat.set_name(name);
  stat.set_value(reset ? counter.Set(0) : counter.Value());
}

class StatsService final : public commander::Service {
 public:
  static Result<std::shared_ptr<StatsService>> New(const Context& ctx, const Config&) {
    auto service = std::make_shared<StatsService>();
    TRY(core::MustFromContext(ctx).RequireFeatures<features::stats::Manager>(
        [&self = *service](features::stats::Manager& manager) -> Result<> {
          self.manager_ = &manager;
          return {};
        }));
    return service;
  }

  void Register(grpc::Server& server) override {
    server.AddUnary<GetStatsRequest, GetStatsResponse>(
        std::string(kService) + "GetStats",
        [this](const GetStatsRequest& request) -> Task<Result<GetStatsResponse>> {
          co_return GetStats(request);
        });
    server.AddUnary<QueryStatsRequest, QueryStatsResponse>(
        std::string(kService) + "QueryStats",
        [this](const QueryStatsRequest& request) -> Task<Result<QueryStatsResponse>> {
          co_return QueryStats(request);
        });
    server.AddUnary<SysStatsRequest, SysStatsResponse>(
        std::string(kService) + "GetSysStats",
        [this](const SysStatsRequest&) -> Task<Result<SysStatsResponse>> { co_return GetSysStats(); });
  }

 private:
  Result<GetStatsResponse> GetStats(const GetStatsRequest& request) const {
    const std::shared_ptr<Counter> counter = manager_->GetCounter(request.name());
    if (!counter) return grpc::StatusError(grpc::Code::NotFound, request.name() + " not found.");
    GetStatsResponse response;
    Fill(*response.mutable_stat(), request.name(), *counter, request.reset());
    return response;
  }

  Result<QueryStatsResponse> QueryStats(const QueryStatsRequest& request) const {
    // The do-nothing manager of a configuration without statistics has no counters to list.
    const auto* manager = dynamic_cast<const Manager*>(manager_);
    if (!manager)
      return grpc::StatusError(grpc::Code::FailedPrecondition, "the traffic counters are switched off");
    QueryStatsResponse response;
    for (const auto& [name, counter] : manager->Counters()) {
      if (name.find(request.pattern()) != std::string::npos)
        Fill(*response.add_stat(), name, *counter, request.reset());
    }
    return response;
  }

  SysStatsResponse GetSysStats() const {
    SysStatsResponse response;
    const auto uptime = std::chrono::steady_clock::now() - start_;
    response.set_uptime(
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(uptime).count()));
#if defined(__GLIBC__)
    // The heap in use, and all that the allocator holds from the system.
    const struct mallinfo2 heap = mallinfo2();
    response.set_alloc(heap.uordblks + heap.hblkhd);
    response.set_sys(heap.arena + heap.hblkhd);
#endif
    return response;
  }

  features::stats::Manager* manager_ = nullptr;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

void Register() { RegisterConfig<Config>(StatsService::New); }

}  // namespace duvu::app::stats::command

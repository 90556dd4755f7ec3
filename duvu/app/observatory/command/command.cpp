#include "duvu/app/observatory/command/command.h"

#include "duvu/app/commander/service.h"
#include "duvu/app/observatory/command/command.pb.h"
#include "duvu/app/observatory/command/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/features/extension/observatory.h"

namespace duvu::app::observatory::command {
namespace {

using core::app::observatory::ObservationResult;
using core::app::observatory::command::Config;
using core::app::observatory::command::GetOutboundStatusRequest;
using core::app::observatory::command::GetOutboundStatusResponse;

class ObservatoryService final : public commander::Service {
 public:
  // The observatory may come later in the configuration; a core without one does not come up.
  static Result<std::shared_ptr<ObservatoryService>> New(const Context& ctx, const Config&) {
    auto service = std::make_shared<ObservatoryService>();
    TRY(core::MustFromContext(ctx).RequireFeatures<features::extension::Observatory>(
        [&self = *service](features::extension::Observatory& observatory) -> Result<> {
          self.observatory_ = &observatory;
          return {};
        }));
    return service;
  }

  void Register(grpc::Server& server) override {
    server.AddUnary<GetOutboundStatusRequest, GetOutboundStatusResponse>(
        "/duvu.core.app.observatory.command.ObservatoryService/GetOutboundStatus",
        [this](const GetOutboundStatusRequest&) { return GetOutboundStatus(); });
  }

 private:
  Task<Result<GetOutboundStatusResponse>> GetOutboundStatus() {
    // Made after its core had come up without one.
    if (!observatory_) co_return Fail("Required Feature observatory not resolved");
    const auto observation = CO_TRY(observatory_->GetObservation());
    GetOutboundStatusResponse response;
    if (const auto* result = dynamic_cast<const ObservationResult*>(observation.get())) {
      *response.mutable_status() = *result;
    }
    co_return response;
  }

  features::extension::Observatory* observatory_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(ObservatoryService::New); }

}  // namespace duvu::app::observatory::command

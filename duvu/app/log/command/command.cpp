/*
 * Offers one gRPC call that restarts the log service. New asks the instance for that service and
 * stores it in logger_ once it is provided; Register then adds the call to the server, and the
 * handler uses logger_.
 */
#include "duvu/app/log/command/command.h"

#include "duvu/app/commander/service.h"
#include "duvu/app/log/command/command.pb.h"
#include "duvu/app/log/command/config.pb.h"
#include "duvu/app/log/service.h"
#include "duvu/core/instance.h"

namespace duvu::app::log::command {
namespace {

class LoggerService final : public commander::Service {
 public:
  static Result<std::shared_ptr<LoggerService>> New(const Context& ctx, const Config&) {
    auto service = std::make_shared<LoggerService>();
    TRY(core::MustFromContext(ctx).RequireFeatures<log::Service>(
        [&self = *service](log::Service& logger) -> Result<> {
          self.logger_ = &logger;
          return {};
        }));
    return service;
  }

  void Register(grpc::Server& server) override {
    // Clients call this exact path, so changing it breaks them.
    server.AddUnary<RestartLoggerRequest, RestartLoggerResponse>(
        "/duvu.app.log.command.LoggerService/RestartLogger",
        [this](const RestartLoggerRequest&) -> Task<Result<RestartLoggerResponse>> {
          // A failed restart reaches the caller as the error of the call.
          CO_TRY(Wrap(logger_->Restart(), "failed to restart log service"));
          co_return RestartLoggerResponse();
        });
  }

 private:
  // Not owned; null until the callback in New has run.
  log::Service* logger_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(LoggerService::New); }

}  // namespace duvu::app::log::command

#include "duvu/app/proxyman/command/command.h"

#include "duvu/app/commander/service.h"
#include "duvu/app/proxyman/command/command.pb.h"
#include "duvu/app/proxyman/command/config.pb.h"
#include "duvu/common/protocol/user.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/instance.h"
#include "duvu/features/inbound/inbound.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/proxy/proxy.h"

namespace duvu::app::proxyman::command {
namespace {

constexpr char kService[] = "/duvu.app.proxyman.command.HandlerService/";

// A request that the core refuses leaves it as it was; the caller learns why.
Result<> Refused(const Result<>& outcome) {
  if (outcome) return {};
  return grpc::StatusError(grpc::Code::InvalidArgument, outcome.error().String());
}

class HandlerService final : public commander::Service {
 public:
  static Result<std::shared_ptr<HandlerService>> New(const Context& ctx, const Config&) {
    auto service = std::make_shared<HandlerService>();
    service->instance_ = &core::MustFromContext(ctx);
    TRY(service->instance_->RequireFeatures<features::inbound::Manager, features::outbound::Manager>(
        [&self = *service](features::inbound::Manager& inbounds,
                           features::outbound::Manager& outbounds) -> Result<> {
          self.inbounds_ = &inbounds;
          self.outbounds_ = &outbounds;
          return {};
        }));
    return service;
  }

  void Register(grpc::Server& server) override {
    Add<AddInboundRequest, AddInboundResponse>(
        server, "AddInbound",
        [this](const AddInboundRequest& request) { return instance_->AddInboundHandler(request.inbound()); });
    Add<RemoveInboundRequest, RemoveInboundResponse>(server, "RemoveInbound",
                                                     [this](const RemoveInboundRequest& request) -> Result<> {
                                                       if (request.tag().empty()) return Fail("no tag given");
                                                       return inbounds_->RemoveHandler(request.tag());
                                                     });
    Add<AlterInboundRequest, AlterInboundResponse>(
        server, "AlterInbound", [this](const AlterInboundRequest& request) { return AlterInbound(request); });
    Add<AddOutboundRequest, AddOutboundResponse>(server, "AddOutbound",
                                                 [this](const AddOutboundRequest& request) {
                                                   return instance_->AddOutboundHandler(request.outbound());
                                                 });
    Add<RemoveOutboundRequest, RemoveOutboundResponse>(
        server, "RemoveOutbound", [this](const RemoveOutboundRequest& request) -> Result<> {
          if (request.tag().empty()) return Fail("no tag given");
          if (!outbounds_->GetHandler(request.tag())) return Fail("handler not found: ", request.tag());
          return outbounds_->RemoveHandler(request.tag());
        });
    server.AddUnary<AlterOutboundRequest, AlterOutboundResponse>(
        std::string(kService) + "AlterOutbound",
        [](const AlterOutboundRequest&) -> Task<Result<AlterOutboundResponse>> {
          co_return grpc::StatusError(grpc::Code::Unimplemented, "outbounds have no operation to alter them");
        });
  }

 private:
  template <class Request, class Reply, class Operation>
  static void Add(grpc::Server& server, std::string_view method, Operation operation) {
    server.AddUnary<Request, Reply>(std::string(kService) + std::string(method),
                                    [operation](const Request& request) -> Task<Result<Reply>> {
                                      CO_TRY(Refused(operation(request)));
                                      co_return Reply();
                                    });
  }

  Result<> AlterInbound(const AlterInboundRequest& request) const {
    const auto operation = TRY(serial::GetInstance(request.operation()));
    const auto handler = TRY(inbounds_->GetHandler(request.tag()));
    auto* users = dynamic_cast<proxy::UserManager*>(handler->GetRandomInboundProxy().Proxy.get());
    if (!users) return Fail("proxy is not a UserManager");
    if (const auto* add = dynamic_cast<const AddUserOperation*>(operation.get())) {
      return users->AddUser(TRY(protocol::ToMemoryUser(add->user())));
    }
    if (const auto* remove = dynamic_cast<const RemoveUserOperation*>(operation.get())) {
      return users->RemoveUser(remove->email());
    }
    return Fail("unknown operation: ", request.operation().type());
  }

  core::Instance* instance_ = nullptr;
  features::inbound::Manager* inbounds_ = nullptr;
  features::outbound::Manager* outbounds_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(HandlerService::New); }

}  // namespace duvu::app::proxyman::command

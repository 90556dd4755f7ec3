#include "duvu/app/commander/service.h"
#include "duvu/app/observatory/command/command.pb.h"
#include "duvu/app/observatory/command/config.pb.h"
#include "duvu/common/grpc/client.h"
#include "duvu/common/http2/client.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/features/extension/observatory.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::app::observatory::command {
namespace {

using core::app::observatory::ObservationResult;
using core::app::observatory::command::GetOutboundStatusRequest;
using core::app::observatory::command::GetOutboundStatusResponse;
using test::ErrorText;
using testing::HasSubstr;

struct OneStatus final : features::extension::Observatory {
  Result<std::unique_ptr<google::protobuf::Message>> GetObservation() override {
    if (broken) return Fail("no observation");
    auto result = std::make_unique<ObservationResult>();
    result->add_status()->set_outbound_tag("a");
    return result;
  }
  bool broken = false;
};

// A management server with the service of a core, and a client of it.
struct ObservatoryService : testing::Test {
  Task<Result<>> Serve(core::Instance& instance) {
    auto object = CO_TRY(instance.CreateObject(core::app::observatory::command::Config()));
    auto service = std::dynamic_pointer_cast<commander::Service>(std::move(object));
    if (!service) co_return Fail("not a service");
    service->Register(server);
    tasks.Spawn(
        [this, service]() -> Task<> { (void)co_await server.Serve(Must(co_await listener->Accept())); });
    client.emplace(CO_TRY(co_await net::Connect(listener->LocalAddr())));
    co_return {};
  }

  Task<Result<GetOutboundStatusResponse>> Call() {
    const std::string path = "/duvu.core.app.observatory.command.ObservatoryService/GetOutboundStatus";
    grpc::ClientCall call(CO_TRY(client->Open(grpc::CallHead(path, "core"))));
    co_return co_await call.Unary<GetOutboundStatusResponse>(GetOutboundStatusRequest());
  }

  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  grpc::Server server;
  std::optional<http2::Client> client;
  TaskGroup tasks;
};

CO_TEST_F(ObservatoryService, HandsOutTheObservation) {
  auto instance = CO_VALUE_OF(test::NewInstance("{}"));
  const auto observatory = std::make_shared<OneStatus>();
  CO_VALUE_OF(instance->AddFeature(observatory));
  CO_VALUE_OF(co_await Serve(*instance));
  EXPECT_THAT(server.Services(),
              testing::ElementsAre("duvu.core.app.observatory.command.ObservatoryService"));

  const GetOutboundStatusResponse response = CO_VALUE_OF(co_await Call());
  CO_ASSERT(response.status().status_size() == 1);
  EXPECT_EQ(response.status().status(0).outbound_tag(), "a");
  observatory->broken = true;
  EXPECT_THAT(ErrorText(co_await Call()), HasSubstr("no observation"));
}

CO_TEST_F(ObservatoryService, RefusesCallsWithoutAnObservatory) {
  auto instance = CO_VALUE_OF(test::NewInstance("{}"));
  CO_VALUE_OF(co_await Serve(*instance));
  EXPECT_THAT(ErrorText(co_await Call()), HasSubstr("observatory not resolved"));
}

}  // namespace
}  // namespace duvu::app::observatory::command

#include "tests/support/core/instance.h"

#include "duvu/features/inbound/inbound.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/main/register.h"

namespace duvu::test {

Result<std::unique_ptr<core::Instance>> NewInstance(std::string_view json) {
  RegisterAll();
  return core::Instance::New(TRY(infra::conf::serial::LoadJSONConfig(json)));
}

Result<std::unique_ptr<core::Instance>> StartInstance(std::string_view json) {
  auto instance = TRY(NewInstance(json));
  TRY(instance->Start());
  return instance;
}

net::Destination InboundAddress(const core::Instance& instance, const std::string& tag,
                                net::Network network) {
  const auto handler = Must(instance.GetFeature<features::inbound::Manager>()->GetHandler(tag));
  return {net::kLocalHostIP, handler->GetRandomInboundProxy().Port, network};
}

}  // namespace duvu::test

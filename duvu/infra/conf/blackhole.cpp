#include "duvu/infra/conf/blackhole.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/blackhole/config.pb.h"

namespace duvu::infra::conf {
namespace {

using NoneResponse = EmptySettings<proxy::blackhole::NoneResponse>;
using HTTPResponse = EmptySettings<proxy::blackhole::HTTPResponse>;

constexpr NamedCreator kResponses[] = {{"none", Create<NoneResponse>}, {"http", Create<HTTPResponse>}};

}  // namespace

Result<TypedMessage> BlackholeConfig::Build() const {
  proxy::blackhole::Config config;
  // Here a null does not count as absent.
  if (response.kind != json::Kind::kAbsent) {
    const auto settings = TRY(Wrap(JSONConfigLoader(kResponses).Load(response),
                                   "Config: Failed to parse Blackhole response config."));
    *config.mutable_response() = TRY(settings->Build());
  }
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf

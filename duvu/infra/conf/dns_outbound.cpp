#include "duvu/infra/conf/dns_outbound.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/dns/config.pb.h"

namespace duvu::infra::conf {

json::Fields DNSOutboundConfig::Fields() {
  return {{"network", network},
          {"address", address},
          {"port", port},
          {"userLevel", user_level},
          {"nonIPQuery", non_ip_query}};
}

Result<TypedMessage> DNSOutboundConfig::Build() const {
  const std::string other_queries = non_ip_query.empty() ? "drop" : non_ip_query;
  if (other_queries != "drop" && other_queries != "skip")
    return Fail("unknown \"nonIPQuery\": ", other_queries);
  proxy::dns::Config config;
  config.mutable_server()->set_network(BuildNetwork(network));
  config.mutable_server()->set_port(port);
  if (address) *config.mutable_server()->mutable_address() = address->Build();
  config.set_user_level(user_level);
  config.set_non_ip_query(other_queries);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf

// Asks the operating system's resolver. Serves a configuration without a DNS section.
#pragma once

#include "duvu/features/dns/dns.h"

namespace duvu::features::dns::localdns {

class Client final : public dns::Client {
 public:
  Task<Result<std::vector<net::Address>>> LookupIP(std::string domain, IPOption option) override;
};

}  // namespace duvu::features::dns::localdns

// The DNS client's fixed table of names: configured addresses for a name, or another name to resolve
// instead. Built once, then only read.
#pragma once

#include <optional>

#include "duvu/app/dns/server.h"
#include "duvu/common/strmatcher/matcher_group.h"

namespace duvu::app::dns {

class Config;
enum DomainMatchingType : int;

// The matcher of a configured domain rule.
Result<strmatcher::Matcher> ToStrMatcher(DomainMatchingType type, const std::string& domain);

class StaticHosts {
 public:
  static Result<StaticHosts> New(const Config& config);

  // None when the name is not in the table; an empty list when nothing of the wanted families is. A name
  // that is replaced by one that the table does not answer gives that one name.
  std::optional<std::vector<net::Address>> Lookup(std::string_view domain, IPOption option) const {
    return Lookup(domain, option, 5);
  }

 private:
  std::optional<std::vector<net::Address>> Lookup(std::string_view domain, IPOption option, int depth) const;

  strmatcher::MatcherGroup matchers_;
  // By matcher id; the first id is 1.
  std::vector<std::vector<net::Address>> ips_{1};
};

}  // namespace duvu::app::dns

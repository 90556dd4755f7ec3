// Makes certificates on demand, signed by a configured authority, for the names that clients ask for.
#pragma once

#include <map>

#include "duvu/common/async/clock.h"
#include "duvu/common/protocol/tls/cert/cert.h"
#include "duvu/common/secure/identity.h"

namespace duvu::transport::internet::tls {

class Issuer {
 public:
  static Result<Issuer> New(std::string_view certificate_pem, std::string_view key_pem);

  Result<std::shared_ptr<const secure::Identity>> IdentityFor(std::string_view server_name);

 private:
  struct Issued {
    std::shared_ptr<const secure::Identity> identity;
    TimePoint renewal;
  };

  explicit Issuer(protocol::tls::cert::Certificate authority) : authority_(std::move(authority)) {}

  protocol::tls::cert::Certificate authority_;
  std::map<std::string, Issued> issued_;
};

}  // namespace duvu::transport::internet::tls

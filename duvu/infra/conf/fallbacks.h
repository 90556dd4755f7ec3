// Where the VLESS and Trojan servers send connections that do not speak their protocol.
#pragma once

#include "duvu/infra/conf/json/codec.h"

namespace duvu::infra::conf {

struct InboundFallback {
  std::string name;
  std::string alpn;
  std::string path;
  std::string type;
  json::Value dest;  // A port number or a text.
  uint64_t xver = 0;

  json::Fields Fields();

  // Each protocol has a record of its own, with the same fields. The messages name the protocol.
  template <class Record>
  Result<> BuildInto(Record& record, std::string_view protocol) const {
    const Target target = TRY(Check(protocol));
    record.set_name(name);
    record.set_alpn(alpn);
    record.set_path(path);
    record.set_type(target.type);
    record.set_dest(target.dest);
    record.set_xver(xver);
    return {};
  }

 private:
  struct Target {
    std::string type;
    std::string dest;
  };

  Result<Target> Check(std::string_view protocol) const;
};

// Refuses the single "fallback" object of earlier versions.
Result<> RefuseLegacyFallback(const json::Value& fallback, std::string_view protocol);

}  // namespace duvu::infra::conf

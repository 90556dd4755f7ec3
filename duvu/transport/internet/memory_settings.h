// A handler's stream settings with their records opened. Copies are cheap and share the records.
#pragma once

#include <memory>
#include <string>

#include "duvu/common/registry.h"
#include "duvu/common/session/session.h"

namespace duvu::transport::internet {

class SocketConfig;
class StreamConfig;

struct MemoryStreamConfig {
  // The transport's record; an empty one when none is configured.
  template <class Record>
  Result<const Record*> Settings() const {
    if (!ProtocolSettings) return &Record::default_instance();
    if (const auto* record = dynamic_cast<const Record*>(ProtocolSettings.get())) return record;
    return Fail("the settings of transport ", ProtocolName, " are of another type");
  }

  std::string ProtocolName = "tcp";
  // The name of the security record's type; empty for no security layer.
  std::string SecurityType;
  // Each may be none.
  std::shared_ptr<const google::protobuf::Message> ProtocolSettings;
  std::shared_ptr<const google::protobuf::Message> SecuritySettings;
  std::shared_ptr<const SocketConfig> SocketSettings;
};

// A transport without settings of its own takes the global ones of the context's instance.
Result<MemoryStreamConfig> ToMemoryStreamConfig(const Context& ctx, const StreamConfig& config);

}  // namespace duvu::transport::internet

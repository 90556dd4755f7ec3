// Time limits, statistics switches and buffer sizes, for each level of user and for the system.
#pragma once

#include "duvu/common/session/session.h"
#include "duvu/features/feature.h"

namespace duvu::features::policy {

struct Timeout {
  Duration Handshake = 60s;
  Duration ConnectionIdle = 300s;
  // The idle time that is left once only that direction is still open.
  Duration UplinkOnly = 1s;
  Duration DownlinkOnly = 1s;
};

struct Stats {
  bool UserUplink = false;
  bool UserDownlink = false;
};

struct Buffer {
  // How many bytes a connection's pipes may hold. Negative: any number.
  int32_t PerConnection = 0;
};

// 512 KiB, unless the environment said otherwise when it was first asked for.
Buffer DefaultBufferPolicy();
Buffer BufferPolicyFromContext(const Context& ctx);

// Starts out with the defaults.
struct Session {
  Timeout Timeouts;
  policy::Stats Stats;
  policy::Buffer Buffer = DefaultBufferPolicy();
};

struct SystemStats {
  bool InboundUplink = false;
  bool InboundDownlink = false;
  bool OutboundUplink = false;
  bool OutboundDownlink = false;
};

struct System {
  SystemStats Stats;
  policy::Buffer Buffer;
};

class Manager : public Feature {
 public:
  virtual Session ForLevel(uint32_t level) const = 0;
  virtual System ForSystem() const = 0;
};

// Serves a configuration without a policy section.
class DefaultManager final : public Manager {
 public:
  Session ForLevel(uint32_t level) const override;
  System ForSystem() const override { return {}; }
};

}  // namespace duvu::features::policy

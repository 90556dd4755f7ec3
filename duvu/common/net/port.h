// Port numbers and ranges of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu::net {

using Port = uint16_t;

Result<Port> PortFromInt(uint32_t number);
Result<Port> PortFromString(std::string_view text);

// Both ends are included.
struct MemoryPortRange {
  bool Contains(Port port) const { return From <= port && port <= To; }

  Port From = 0;
  Port To = 0;
};

struct MemoryPortList {
  bool Contains(Port port) const;

  std::vector<MemoryPortRange> Ranges;
};

}  // namespace duvu::net

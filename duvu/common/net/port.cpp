/*
 * Makes ports from numbers and text, refusing what does not fit 16 bits, and looks them up in
 * lists of ranges.
 */
#include "duvu/common/net/port.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::net {

Result<Port> PortFromInt(uint32_t number) {
  if (number > 65535) return Fail("invalid port range: ", number);
  return static_cast<Port>(number);
}

Result<Port> PortFromString(std::string_view text) {
  // Parsing 32 bits lets "70000" reach the range check in PortFromInt.
  const auto number = ParseInteger<uint32_t>(text);
  if (!number) return Fail("invalid port range: ", text);
  return PortFromInt(*number);
}

bool MemoryPortList::Contains(Port port) const {
  return std::ranges::any_of(Ranges, [port](const MemoryPortRange& range) { return range.Contains(port); });
}

}  // namespace duvu::net

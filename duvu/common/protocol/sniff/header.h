// What a sniffer finds in the first bytes of a connection. A sniffer that finds nothing fails: with
// ErrNotEnoughInfo itself when more bytes may still decide, with any other error when they cannot.
#pragma once

#include <string>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::protocol {

struct SniffHeader {
  std::string protocol;
  // Empty when the protocol carries none.
  std::string domain = {};

  bool operator==(const SniffHeader&) const = default;
};

}  // namespace duvu::protocol

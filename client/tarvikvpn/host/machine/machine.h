// What Qt does not know about the machine.
#pragma once

#include <chrono>
#include <cstdint>

namespace tarvikvpn {

struct MachineFacts {
  std::uint64_t memoryBytes = 0;
  std::chrono::milliseconds uptime{};
};

MachineFacts machineFacts();

}  // namespace tarvikvpn

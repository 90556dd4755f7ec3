// Finds TCP ports on the loopback interface that nothing listens on.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

// `count` different ports, or none at all. They are free now; another process may take one at any time.
std::vector<int64_t> GetFreePorts(int64_t count);

}  // namespace ostrel

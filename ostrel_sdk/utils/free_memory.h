// Hands the heap's free memory back to the operating system.
#pragma once

namespace ostrel {

void ReleaseFreeMemory();

}  // namespace ostrel

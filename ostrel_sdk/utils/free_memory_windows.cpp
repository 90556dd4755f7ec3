#include <malloc.h>

#include "ostrel_sdk/utils/free_memory.h"

namespace ostrel {

void ReleaseFreeMemory() { _heapmin(); }

}  // namespace ostrel

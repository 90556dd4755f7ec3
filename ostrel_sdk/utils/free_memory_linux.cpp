#include <malloc.h>

#include "ostrel_sdk/utils/free_memory.h"

namespace ostrel {

void ReleaseFreeMemory() { malloc_trim(0); }

}  // namespace ostrel

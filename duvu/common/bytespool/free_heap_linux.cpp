#include <malloc.h>

#include "duvu/common/bytespool/bytespool.h"

namespace duvu::bytespool {

void ReleaseFreeHeap() { malloc_trim(0); }

}  // namespace duvu::bytespool

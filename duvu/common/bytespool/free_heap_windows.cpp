#include <malloc.h>

#include "duvu/common/bytespool/bytespool.h"

namespace duvu::bytespool {

void ReleaseFreeHeap() { _heapmin(); }

}  // namespace duvu::bytespool

// What the engine needs of the operating system as a process.
#pragma once

#include <cstdint>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// From here on the standard streams pass bytes unchanged, and writing to one whose reader has gone is
// harmless: the engine still has to take the adapter down after the app has ended.
void PrepareStandardStreams();

// Opens the process at once, and gives a task that ends when the process does, or when it is cancelled.
Result<Task<>> WatchProcess(int64_t process_id);

}  // namespace ostrel

// One long-lived thread beside the loop, for short work of the data path that would hold the loop up, such as
// sealing a batch of chunks while the loop writes the batch before. OffLoop starts a thread for each job,
// which costs more than such a job does.
//
// Jobs run one at a time, in the order they were given. A job owns all that it touches and hands its results
// back by Post. The thread starts on first use and is joined as the process exits: the job that runs then is
// finished, and those still queued are dropped without running.
#pragma once

#include <functional>

namespace duvu {

void RunOnComputeThread(std::move_only_function<void()> job);

}  // namespace duvu

#include "duvu/common/task/periodic.h"

namespace duvu::task {

Result<> Periodic::Start() {
  if (std::exchange(running_, true)) return {};
  return CheckedExecute();
}

void Periodic::Close() {
  running_ = false;
  timer_.Stop();
}

Result<> Periodic::CheckedExecute() {
  Result<> result = execute_();
  if (!result) Close();
  if (running_) timer_.Start(interval_);
  return result;
}

}  // namespace duvu::task

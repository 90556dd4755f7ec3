#include <climits>
#include <csignal>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <sys/syscall.h>
#include <unistd.h>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/one_shot.h"
#include "ostrel_sdk/ostrel-win-sdk/process.h"

namespace ostrel {
namespace {

using Descriptor = boost::asio::posix::stream_descriptor;

Task<> WaitForEnd(Descriptor process) {
  OneShot<bool> ended;
  process.async_wait(Descriptor::wait_read, [ended](boost::system::error_code) { ended.Set(true); });
  std::ignore = co_await ended.Wait();
}

}  // namespace

void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

Result<Task<>> WatchProcess(int64_t process_id) {
  if (process_id > INT_MAX) return Error(std::make_error_code(std::errc::no_such_process));
  const long descriptor = syscall(SYS_pidfd_open, static_cast<pid_t>(process_id), 0);
  if (descriptor < 0) return Error(std::error_code(errno, std::generic_category()));
  return WaitForEnd(Descriptor(IoContext(), static_cast<int>(descriptor)));
}

}  // namespace ostrel

#include <cstdio>

#include <boost/asio/windows/object_handle.hpp>
#include <fcntl.h>
#include <io.h>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/one_shot.h"
#include "ostrel_sdk/ostrel-win-sdk/process.h"

namespace ostrel {
namespace {

using Handle = boost::asio::windows::object_handle;

Task<> WaitForEnd(Handle process) {
  OneShot<bool> ended;
  process.async_wait([ended](boost::system::error_code) { ended.Set(true); });
  std::ignore = co_await ended.Wait();
}

}  // namespace

void PrepareStandardStreams() {
  for (std::FILE* stream : {stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

Result<Task<>> WatchProcess(int64_t process_id) {
  if (process_id > MAXDWORD) return Error(std::make_error_code(std::errc::no_such_process));
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(process_id));
  if (!process) return Error(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
  return WaitForEnd(Handle(IoContext(), process));
}

}  // namespace ostrel

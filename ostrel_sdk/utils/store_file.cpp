#include "ostrel_sdk/utils/store_file.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/platform.h"
#include "ostrel_sdk/utils/files.h"

namespace ostrel {

std::string StorePath(const std::string& directory, std::string_view name) {
  return directory.empty() ? "" : platform::JoinPath(directory, name);
}

Task<std::string> ReadStoreFile(std::string path) {
  if (path.empty()) co_return "";
  // Not cancellable: "nothing stored" must never be the answer for a file that the next save would overwrite.
  const auto content = co_await Uncancellable(OffLoop([path] { return platform::ReadFile(path); }));
  co_return content.value_or("");
}

Task<Result<>> WriteStoreFile(std::string path, std::string text) {
  if (path.empty()) co_return {};
  co_return co_await Uncancellable(OffLoop([path, text = std::move(text)]() -> Result<> {
    if (auto written = platform::WriteFile(TemporaryPath(path), text); !written) {
      DiscardTemporary(path);
      return written;
    }
    return RenameIntoPlace(path);
  }));
}

}  // namespace ostrel

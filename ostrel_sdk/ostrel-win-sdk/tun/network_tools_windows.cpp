#include <windows.h>

#include "duvu/common/platform/file/wide_windows.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/netsh_tools.h"

namespace ostrel {

NetworkTools& SystemNetworkTools() {
  static NetshTools tools(ExecCommand);
  return tools;
}

std::string SystemToolPath(const std::string& name) {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  Require(length > 0 && length < MAX_PATH, "there is no system directory");
  return platform::FromWide({directory, length}) + '\\' + name + ".exe";
}

}  // namespace ostrel

#include <unistd.h>

#include "ostrel_sdk/ostrel-win-sdk/tun/iproute_tools.h"

namespace ostrel {

NetworkTools& SystemNetworkTools() {
  static IprouteTools tools(ExecCommand);
  return tools;
}

std::string SystemToolPath(const std::string& name) {
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/bin/"}) {
    if (std::string path = directory + name; access(path.c_str(), X_OK) == 0) return path;
  }
  return "/usr/bin/" + name;
}

}  // namespace ostrel

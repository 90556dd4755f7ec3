#include "ostrel_sdk/proxy/scripts/node_picker.h"

#include "ostrel_sdk/proxy/scripts/script2.h"

namespace ostrel {

Result<NodePicker> MakeNodePicker(const std::string& script_source, std::stop_token) {
  if (script_source.empty()) return GetProxyServerNodes2;
  return Fail("connection-policy scripts are not supported");
}

}  // namespace ostrel

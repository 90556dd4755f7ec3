// A long-lived service of a core instance. The instance owns its features and hands them out by interface, so
// a feature may keep a plain pointer to another, though not use it from its destructor.
#pragma once

#include <string_view>

#include "duvu/common/registry.h"

namespace duvu::features {

// Neither operation waits. Close ends the object's tasks and closes its sockets before it returns; it is also
// called when Start never was or has failed.
class Runnable : public virtual Object {
 public:
  virtual Result<> Start() { return {}; }
  virtual Result<> Close() { return {}; }
};

class Feature : public Runnable {};

void PrintDeprecatedFeatureWarning(std::string_view name);

}  // namespace duvu::features

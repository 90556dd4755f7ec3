// The base addresses of one remote API, in the order in which they are tried. An address that fails goes to
// the back and the order is stored, so the next request, and the next run, begin with one that has not
// failed.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/models/api_url.h"
#include "ostrel_sdk/utils/engine_log.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

class ApiUrlOrder {
 public:
  // Takes the stored order (without one, the present order) if it is a permutation of `given`, else `given`.
  Task<> Load(std::vector<ApiUrl> given, std::string store_path);

  size_t Size() const { return urls_.size(); }
  std::string Front() const { return urls_.front().url; }
  // Moves the front address to the back. An order that cannot be stored is logged, and only costs the next
  // run a failed request.
  Task<> Rotate(ServiceLog log);

 private:
  std::vector<ApiUrl> urls_;
  std::string store_path_;
};

}  // namespace ostrel

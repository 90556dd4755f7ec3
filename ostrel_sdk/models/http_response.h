// The outcome of a fetch whose body was read whole.
#pragma once

#include <string>

namespace ostrel {

struct HttpResponse {
  int statusCode = 0;
  std::string bodyContent;
};

}  // namespace ostrel

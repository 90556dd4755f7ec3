// Where on a web server a transport is found. Its listener answers every other request with 404.
#pragma once

#include <string>
#include <vector>

namespace duvu::transport::internet::web {

// A configured path, perhaps with a query, as the target of a request: it begins with "/" and is escaped.
std::string RequestTarget(std::string_view path);

struct Route {
  // Ports, queries and the case of a host do not count.
  bool Matches(std::string_view host, std::string_view target) const;

  // An empty list, or an empty host in it, admits any.
  std::vector<std::string> Hosts;
  std::vector<std::string> Paths;
};

}  // namespace duvu::transport::internet::web

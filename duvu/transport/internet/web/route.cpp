#include "duvu/transport/internet/web/route.h"

#include <algorithm>

#include "duvu/common/http/url.h"
#include "duvu/common/protocol/http/host.h"
#include "duvu/common/text/strings.h"

namespace duvu::transport::internet::web {
namespace {

std::string BareHost(std::string_view host) {
  const auto parsed = protocol::http::ParseHost(host, 0);
  return ToLower(parsed ? parsed->Address.Host() : host);
}

std::string BarePath(std::string_view target) { return http::Unescape(target.substr(0, target.find('?'))); }

}  // namespace

std::string RequestTarget(std::string_view path) {
  return http::Url{.path = Concat(path.starts_with('/') ? "" : "/", path)}.RequestTarget();
}

bool Route::Matches(std::string_view host, std::string_view target) const {
  const auto is_host = [&](const std::string& own) { return own.empty() || BareHost(own) == BareHost(host); };
  const auto is_path = [&](const std::string& own) {
    return BarePath(RequestTarget(own)) == BarePath(target);
  };
  return (Hosts.empty() || std::ranges::any_of(Hosts, is_host)) &&
         (Paths.empty() || std::ranges::any_of(Paths, is_path));
}

}  // namespace duvu::transport::internet::web

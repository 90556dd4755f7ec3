#include "duvu/common/protocol/http/sniff.h"

#include "duvu/common/protocol/http/host.h"
#include "duvu/common/text/strings.h"

namespace duvu::protocol::http {
namespace {

const Error ErrNotHTTPMethod{"not an HTTP method"};

Result<> BeginWithHTTPMethod(std::string_view text) {
  for (const std::string_view method : {"get", "post", "head", "put", "delete", "options", "connect"}) {
    if (text.size() < method.size()) return ErrNotEnoughInfo;
    if (EqualFold(text.substr(0, method.size()), method)) return {};
  }
  return ErrNotHTTPMethod;
}

}  // namespace

Result<SniffHeader> SniffHTTP(ByteView data) {
  constexpr std::string_view kHostKey = "host:";
  TRY(BeginWithHTTPMethod(AsText(data)));

  // The first piece is the request line, and the last one has not been ended yet.
  const std::vector<std::string_view> lines = Split(AsText(data), '\n');
  std::string host;
  for (size_t i = 1; i + 1 < lines.size() && lines[i] != "" && lines[i] != "\r"; ++i) {
    if (!EqualFold(lines[i].substr(0, kHostKey.size()), kHostKey)) continue;
    host = TRY(ParseHost(ToLower(TrimSpace(lines[i].substr(kHostKey.size()))), 80)).Address.String();
  }
  if (host.empty()) return ErrNotEnoughInfo;
  return SniffHeader{"http1", std::move(host)};
}

}  // namespace duvu::protocol::http

#include "duvu/main/confloader/external/external.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/http/client.h"
#include "duvu/common/platform/ctlcmd/ctlcmd.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/main/confloader/confloader.h"

namespace duvu::main::confloader::external {

void Register() {
  file_loader = ConfigLoader;
  converter = ExtConfigLoader;
}

Task<Result<std::string>> ConfigLoader(std::string source) {
  if (source.starts_with("http://") || source.starts_with("https://"))
    return FetchHTTPContent(std::move(source));
  if (source == "stdin:") return ReadStandardInput();
  return OffLoop([source] { return platform::ReadFile(source); });
}

Task<Result<std::string>> FetchHTTPContent(std::string address) {
  const http::Url url = CO_TRY(Wrap(http::Url::Parse(address), "invalid URL: ", address));
  if (url.scheme != "http" && url.scheme != "https")
    co_return Fail("invalid scheme: ", address.substr(0, url.scheme.size()));

  const TimePoint deadline = After(30s);
  http::Client client;
  // The message takes the parsed form, which leaves out a password.
  http::Response response =
      CO_TRY(Wrap(co_await WithDeadline(deadline, client.Do({.url = url})), "failed to dial to ", url));
  if (response.head.status != 200) co_return Fail("unexpected HTTP status code: ", response.head.status);
  co_return Wrap(co_await WithDeadline(deadline, response.ReadAll()), "failed to read HTTP response");
}

Task<Result<std::string>> ExtConfigLoader(std::vector<std::string> files, std::string input) {
  files.insert(files.begin(), "convert");
  return platform::ctlcmd::Run(std::move(files), std::move(input));
}

}  // namespace duvu::main::confloader::external
